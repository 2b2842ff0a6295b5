#pragma once
// Measures how tall its node must be to show its content: with a vertical LayoutGroup, its children's
// heights stacked with the layout's padding and spacing; otherwise the tallest child, a text counted
// at its wrapped height and a child stretched over the node together with its insets. It changes nothing itself: a list of rows of varying height asks it for the height and
// places the row (and the list switches it on only while a row waits to be measured).
// Owned by its node.

#include "engine/scene/Component.h"

class Node;

class SizeFitter : public Component {
 public:
  float m_minHeight = 0.f;  // canvas units; never less than this

  // Canvas units, for the node's current width.
  float PreferredHeight() const;

 private:
  static float ChildNeed(const Node& child);
};
