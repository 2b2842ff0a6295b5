#pragma once
// The player's user record: gold, the three items, owned and selected skins, background dimming.
// A value read from GameData::userData(); its methods change only this copy and return it, so the
// caller writes it back in one expression: `data.userData(data.userData().GetItem_Hint(1))`.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class UserData {
 public:
  int m_Gold = 100;                     // may go negative only if a caller spends without checking
  std::vector<int> m_OwnBGs = {0};      // owned background skins, in order of acquisition
  std::vector<int> m_OwnCups = {0};
  std::vector<int> m_OwnPlugs = {0, 2};  // plug skin 2 is every player's from the first start
  int m_CurBg = 0;
  int m_CurBlack = 1;                   // background dimming, 0 … 3
  int m_CurCup = 0;
  int m_CurPlug = 0;
  int m_undoItem = 10;
  int m_cupAddItem = 2;
  int m_hintItem = 5;

  // Gold is not bounded below (callers check the balance first); it saturates at the int32 limits.
  UserData& UseGold(int value);
  UserData& GetGold(int value);
  // Appends to the owned list (no duplicate check).
  UserData& AddBG(int value);
  UserData& AddCup(int value);
  UserData& AddPlug(int value);
  UserData& SetBG(int value);
  UserData& SetBlack(int value);
  UserData& SetCup(int value);
  UserData& SetPlug(int value);
  // Log "UseUndo" / "UseCupAdd" / "UseHint" with "level" = the current stage, then subtract,
  // stopping at 0.
  UserData& UseItem_Undo(int value);
  UserData& UseItem_CupAdd(int value);
  UserData& UseItem_Hint(int value);
  UserData& GetItem_Undo(int value);
  UserData& GetItem_CupAdd(int value);
  UserData& GetItem_Hint(int value);

  // The stored text, every field in declaration order, compact.
  std::string ToRecordText() const;
  // A missing field keeps its default; nothing when the text is damaged.
  static std::optional<UserData> FromRecordText(std::string_view text);

  friend bool operator==(const UserData&, const UserData&) = default;
};
