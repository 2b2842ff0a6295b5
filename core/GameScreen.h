#pragma once
// The template of the game screen: background with its darkening overlay and ambient effect, the
// title, the moves counter with the star gauge (and the trophy gauge of challenges), the gold
// counter, the board (two rows and the cups' flight layer), the four item buttons with counts and
// advert badges, the hint hands, the hint search overlay and the popup layer; the GameManager on the
// root with every reference set. Built into the scene root when the game scene loads; everything it
// makes dies with the scene.
//
// Node names, under Scene/Game/GameScreen (for scripts and tests; see engine/platform/NodeQuery.h):
//   Title/Label                        the stage's or the challenge's name ("Stage 7")
//   GoldCounter/Amount                 the player's gold
//   Score/MovesBox/Count               the moves left; Score/StarGauge, Score/TrophyGauge (Mark1…3/On)
//   Board/Row0/Cup<k>/CupButton        the tap area of cup k (board order; Row1 holds the second row)
//   ItemBar/UndoButton, ItemBar/AddCupButton, ItemBar/HintButton, ItemBar/RestartButton
//                                      the items (Caption/Label, CountBadge/Count, AdBadge)
//   HintHand, RestartHand              the hands pointing at Hint and Restart
//   HintSearch/Panel/CancelButton      the hint search overlay's Cancel (Steps/Label counts)
//   Popups/ClearPopup, Popups/ExitPopup, Popups/BackPopup, Popups/GetGoldPopup, …   the popups

class GameManager;
class Node;


// Builds the screen under `root` and returns its controller.
GameManager* BuildGameScreen(Node& root);
