#pragma once
// The one way gold, items and skins change hands: every reward, purchase, gift and item use goes
// through Ledger::Pay. A payment is a Grant (what the player gets or gives) and the claim's own mark
// (whatever says it was taken: a claim list, a flag, a best score, a counter), written through
// GameData's setters. The mark and the user record are one store transaction, so a process killed
// half-way, a full disk or a failed write keeps both on disk or neither, and a claim that checks its
// mark first can never pay twice. The analytics events of the payment are logged once that
// transaction has ended, never for writes still to come (also when the save is not being kept: the
// store plays on in memory, so the payment holds for the rest of the run and the Receipt says it was
// not saved). The user record is read once and written once. Loop thread only; not to be called inside another Transaction (its events would be logged
// before the outer commit).

#include <functional>
#include <string>
#include <vector>

#include "data/GameData.h"

enum class SkinKind { Cup, Plug, Background };

struct SkinGrant {
  SkinKind kind = SkinKind::Cup;
  int index = 0;
  bool select = false;  // also made the selected skin of its kind
  friend bool operator==(const SkinGrant&, const SkinGrant&) = default;
};

struct Grant {
  int gold = 0;    // added; negative: spent ("UseGold" instead of "GetGold")
  int undo = 0;    // added; negative: used, stopping at 0 ("UseUndo")
  int hint = 0;    // "UseHint" when used
  int cupAdd = 0;  // "UseCupAdd" when used
  std::vector<SkinGrant> skins{};  // owned when not yet (in order), selected when asked
  // The gold's analytics placement; empty: no gold event (an item-only reward, a gift).
  std::string placement{};
  // ModOnly changes the gold without its event, LogOnly logs it without changing it.
  GameData::LogType log = GameData::LogType::ModAndLog;
};

// What a payment did.
struct Receipt {
  int gold = 0, undo = 0, hint = 0, cupAdd = 0;  // as granted (a use counts what it asked for)
  std::vector<SkinGrant> owned;                   // the skins newly owned by it
  bool saved = true;  // false: the save is not being kept (the store plays on in memory)
};

namespace Ledger {
// Writes `mark` and the grant in one store transaction, then logs the payment's events.
Receipt Pay(const Grant& grant, const std::function<void()>& mark = {});
}  // namespace Ledger
