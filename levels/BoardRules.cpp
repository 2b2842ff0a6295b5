/*
 * Converts colour text by passing it unchanged to ColorFromHex.
 */
#include "levels/BoardRules.h"

Color HexStrToColor(std::string_view hex) { return ColorFromHex(hex); }
