/*
 * Holds the arithmetic and text conversion of the player's record. Gold and item changes are
 * computed in 64 bits and clamped back to int, so none of them can wrap around; the skin methods
 * store what they are given. Spending an item also logs the current stage, read from GameData.
 * Each changing method returns the same object, so calls can be chained. ToRecordText and
 * FromRecordText must name the same fields, or a value is lost between saving and loading.
 */
#include "data/UserData.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "data/GameData.h"
#include "data/RecordJson.h"
#include "engine/services/Analytics.h"

namespace {
// The caller must widen before adding: 2147483647 + 1 is 2147483648 in int64_t and comes back as
// 2147483647, whereas the same sum in int would overflow before it got here.
int Saturate(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Shared by the three UseItem_ methods, which pass their own counter by reference. The event is
// logged even when the count is already 0. With a count of 2 and a value of 5, the difference of
// -3 is raised to 0.
void UseItem(int& count, int value, const char* event) {
  Analytics::Current().LogEvent(event, {{"level", GameData::Instance().Stage()}});
  count = std::max(Saturate(int64_t{count} - value), 0);
}
}  // namespace

UserData& UserData::UseGold(int value) {
  // There is no floor at 0 as there is for items: spending 150 from 100 leaves -50.
  m_Gold = Saturate(int64_t{m_Gold} - value);
  return *this;
}

UserData& UserData::GetGold(int value) {
  m_Gold = Saturate(int64_t{m_Gold} + value);
  return *this;
}

UserData& UserData::AddBG(int value) {
  m_OwnBGs.push_back(value);
  return *this;
}

UserData& UserData::AddCup(int value) {
  m_OwnCups.push_back(value);
  return *this;
}

UserData& UserData::AddPlug(int value) {
  m_OwnPlugs.push_back(value);
  return *this;
}

UserData& UserData::SetBG(int value) {
  // Stored as given; whether the skin is in the owned list is not looked at here.
  m_CurBg = value;
  return *this;
}

UserData& UserData::SetBlack(int value) {
  m_CurBlack = value;
  return *this;
}

UserData& UserData::SetCup(int value) {
  m_CurCup = value;
  return *this;
}

UserData& UserData::SetPlug(int value) {
  m_CurPlug = value;
  return *this;
}

UserData& UserData::UseItem_Undo(int value) {
  UseItem(m_undoItem, value, "UseUndo");
  return *this;
}

UserData& UserData::UseItem_CupAdd(int value) {
  UseItem(m_cupAddItem, value, "UseCupAdd");
  return *this;
}

UserData& UserData::UseItem_Hint(int value) {
  UseItem(m_hintItem, value, "UseHint");
  return *this;
}

UserData& UserData::GetItem_Undo(int value) {
  // Granting an item logs nothing, unlike using one.
  m_undoItem = Saturate(int64_t{m_undoItem} + value);
  return *this;
}

UserData& UserData::GetItem_CupAdd(int value) {
  m_cupAddItem = Saturate(int64_t{m_cupAddItem} + value);
  return *this;
}

UserData& UserData::GetItem_Hint(int value) {
  m_hintItem = Saturate(int64_t{m_hintItem} + value);
  return *this;
}

std::string UserData::ToRecordText() const {
  // ordered_json keeps keys in insertion order, so the order of these lines is the order in the
  // stored text; the plain json type would sort them by name.
  nlohmann::ordered_json doc;
  doc["m_Gold"] = m_Gold;
  doc["m_OwnBGs"] = m_OwnBGs;
  doc["m_OwnCups"] = m_OwnCups;
  doc["m_OwnPlugs"] = m_OwnPlugs;
  doc["m_CurBg"] = m_CurBg;
  doc["m_CurBlack"] = m_CurBlack;
  doc["m_CurCup"] = m_CurCup;
  doc["m_CurPlug"] = m_CurPlug;
  doc["m_undoItem"] = m_undoItem;
  doc["m_cupAddItem"] = m_cupAddItem;
  doc["m_hintItem"] = m_hintItem;
  return RecordJson::Write(doc);
}

std::optional<UserData> UserData::FromRecordText(std::string_view text) {
  const auto doc = RecordJson::ParseObject(text);
  if (!doc) return std::nullopt;
  // Starts with the defaults from the class, which is what a field absent from the text falls back
  // to.
  UserData r;
  // The chain stops at the first field that cannot be read, leaving r half filled; r is then
  // dropped whole, so a caller never gets stored values mixed with defaults by a failure.
  const bool ok = RecordJson::ReadField(*doc, "m_Gold", r.m_Gold) && RecordJson::ReadField(*doc, "m_OwnBGs", r.m_OwnBGs) &&
                  RecordJson::ReadField(*doc, "m_OwnCups", r.m_OwnCups) &&
                  RecordJson::ReadField(*doc, "m_OwnPlugs", r.m_OwnPlugs) &&
                  RecordJson::ReadField(*doc, "m_CurBg", r.m_CurBg) &&
                  RecordJson::ReadField(*doc, "m_CurBlack", r.m_CurBlack) &&
                  RecordJson::ReadField(*doc, "m_CurCup", r.m_CurCup) &&
                  RecordJson::ReadField(*doc, "m_CurPlug", r.m_CurPlug) &&
                  RecordJson::ReadField(*doc, "m_undoItem", r.m_undoItem) &&
                  RecordJson::ReadField(*doc, "m_cupAddItem", r.m_cupAddItem) &&
                  RecordJson::ReadField(*doc, "m_hintItem", r.m_hintItem);
  if (!ok) return std::nullopt;
  return r;
}
