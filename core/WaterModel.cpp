#include "core/WaterModel.h"

const std::map<int, Color>& WaterModel::Water_Color() {
  static const std::map<int, Color> table = {
      {Code_Error, Color::Clear()},
      {Code_Empty, Color::Clear()},
      {Code_Zero, Color::FromBytes(0xD1, 0x23, 0x2A)},   // red
      {Code_One, Color::FromBytes(0x2C, 0x46, 0xD4)},    // blue
      {Code_Two, Color::FromBytes(0xFF, 0xDF, 0x30)},    // yellow
      {Code_Three, Color::FromBytes(0x27, 0xA3, 0x47)},  // green
      {Code_Four, Color::FromBytes(0xE8, 0xDD, 0xE6)},   // near white
      {Code_Five, Color::FromBytes(0xFF, 0x92, 0x1D)},   // orange
      {Code_Six, Color::FromBytes(0x97, 0x60, 0xD2)},    // purple
      {Code_Seven, Color::FromBytes(0x77, 0x77, 0x77)},  // grey
      {Code_Eight, Color::FromBytes(0x78, 0x40, 0x17)},  // brown
      {Code_Nine, Color::FromBytes(0xFF, 0x86, 0xC6)},   // pink
      {Code_Hidden, Color(0.1f, 0.1f, 0.1f, 1.f)},       // concealed: dark grey
  };
  return table;
}

Color WaterModel::ColorOf(int code) {
  const auto& table = Water_Color();
  auto it = table.find(code);
  return it == table.end() ? Color::Clear() : it->second;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}
}  // namespace

Color WaterModel::HexStrToColor(std::string_view hex) {
  if (hex.size() < 6) return Color::Black();
  auto channel = [&](size_t i) { return static_cast<uint8_t>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])); };
  return Color::FromBytes(channel(0), channel(2), channel(4));
}

void WaterModel::SetWaterCode(int code) {
  m_waterCode = code;
  if (!IsColor(code)) return;
  m_color = ColorOf(code);
  m_colorSeconds = 0.f;
  if (m_view) m_view->ColorTo(m_color, 0.f);
}

void WaterModel::SetHidden(bool hidden) {
  const bool revealing = !hidden && m_isHidden && IsColor(m_waterCode);
  m_color = ColorOf(hidden ? Code_Hidden : m_waterCode);
  m_colorSeconds = revealing ? REVEAL_TIME : 0.f;
  if (m_view) m_view->ColorTo(m_color, m_colorSeconds);
  m_isHidden = hidden;
  m_markerShown = hidden;
  if (m_view) m_view->ShowHiddenMarker(hidden);
}

void WaterModel::SetFullHeight(bool full) {
  m_fullHeight = full;
  if (m_view) m_view->SetFullHeight(full);
}
