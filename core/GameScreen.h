#pragma once
// The template of the game screen: background with its darkening overlay and ambient effect, the
// title, the moves counter with the star gauge (and the trophy gauge of challenges), the gold
// counter, the board (two rows and the cups' flight layer), the four item buttons with counts and
// advert badges, the hint hands, the hint search overlay and the popup layer; the GameManager on the
// root with every reference set. Built into the scene root when the game scene loads; everything it
// makes dies with the scene.

class GameManager;
class Node;


// Builds the screen under `root` and returns its controller.
GameManager* BuildGameScreen(Node& root);
