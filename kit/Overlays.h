#pragma once
// The one rule of what stands over the game screen: the kinds of overlay, how they stack and who
// takes the taps. Every view that covers the board is of one kind; OVERLAY_RULES is the rule, and
// the functions below are where the game asks it. A popup names its kind (TWPopup::Kind); the views
// of the loop's overlay root take their place by their kind (Raise).
//
//   kind          lives on               stands                                   takes the taps
//   Dialog        the popup layer        in the order opened, the last on top     its whole screen
//   Guide         the popup layer        over its own teaching board alone: it    every tap on the board and the
//                                        closes the moment the board under it     items, where only its tap areas
//                                        is another, or a dialog or an offer      pass them on, each to its cup;
//                                        opens, and never opens again there; it   the top bar's buttons stay free,
//                                        does not open while one shows            and a screen they open closes it
//   Offer         the popup layer        never together with a guide or the       its whole screen
//                                        clear screen: it waits until neither
//                                        shows nor is due, then opens
//   ClearScreen   the popup layer        over the board it won (the guide of      its whole screen
//                                        that board closes on the win)
//   Grant         the popup layer        over the screen that granted             none: the strip only counts up
//   HouseAdvert   the overlay root       over every popup                         every tap while it shows
//   Debugger      the overlay root       over the advert; testers' builds only    its own screen
//   Busy          the overlay root       over the advert and the debugger         every tap while it shows
//   SaveBanner    the overlay root       over everything                          only taps on itself
//
// The testers' panel (--debug) is part of the game screen above its popup layer, so it reaches the
// board under any popup; a player's build has none. A node the eye cannot see (faded out to nothing,
// or inactive) takes no tap, whatever its kind (engine/scene/Input.h). Loop thread only.

#include <array>
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

class Node;

enum class OverlayKind { Dialog, Guide, Offer, ClearScreen, Grant, HouseAdvert, Debugger, Busy, SaveBanner };

struct OverlayRule {
  OverlayKind kind;
  bool onOverlayRoot;  // lives on the loop's overlay root (above every popup) rather than the popup layer
  int order;           // on the overlay root, higher stands in front; 0 on the popup layer (opening order)
  bool holdsOffers;    // while one shows (or is due), an offer waits
  bool endsGuide;      // while one shows, the guide does not stand (it closes, or does not open)
};

inline constexpr std::array<OverlayRule, 9> OVERLAY_RULES = {{
    {OverlayKind::Dialog, false, 0, false, true},
    {OverlayKind::Guide, false, 0, true, false},
    {OverlayKind::Offer, false, 0, false, true},
    {OverlayKind::ClearScreen, false, 0, true, false},
    {OverlayKind::Grant, false, 0, false, false},
    {OverlayKind::HouseAdvert, true, 1, false, false},
    {OverlayKind::Debugger, true, 2, false, false},
    {OverlayKind::Busy, true, 3, false, false},
    {OverlayKind::SaveBanner, true, 4, false, false},
}};

namespace Overlays {

const OverlayRule& Rule(OverlayKind kind);

// A registered popup of that kind is showing and not closing.
bool Showing(OverlayKind kind);
// The guide may stand over its board: no dialog and no offer shows.
bool GuideMayStand();
// An offer may open now: nothing that holds offers shows, nor is about to (`due`: the game screen
// is about to open its guide or its clear screen).
bool OfferMayOpen(bool due);

// Opens an offer with `open` once it may (OfferMayOpen with `due()`), on the next frame at the
// earliest, so that a board laid out in the same frame has said whether its guide is due. Runs as a
// routine of `owner`, the screen the offer opens over: it is called off when that screen goes.
RoutineHandle OfferWhenFree(Component& owner, std::function<bool()> due, std::function<void()> open);

// Stands `view`, a child of the overlay root, in front of every sibling of its kind's order or
// lower and behind every one of a higher order, and marks it with its kind so that later views
// find their place around it. Views of the same order stand in the order raised.
void Raise(Node& view, OverlayKind kind);

}  // namespace Overlays

// The kind of an overlay root's view, set by Overlays::Raise. Owned by the view's node.
class OverlayMark : public Component {
 public:
  OverlayKind m_kind = OverlayKind::Dialog;
};
