#pragma once
// The local advert network's own diagnostic screen (what a mediation SDK's debugger shows): the
// SDK's state, its settings and each ad unit, over a dark backdrop that takes every tap, with a
// close button. Made by HouseAdNetwork::ShowMediationDebugger on the overlay root; destroys itself
// when closed. Developer-facing, so its texts are not localized.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

class Node;
class Text;

class HouseAdDebugView : public Component {
 public:
  // `onGone` runs when the view is destroyed, for whatever reason.
  static HouseAdDebugView* Open(Node& parent, std::vector<std::string> lines, std::function<void()> onGone);

  void SetLines(const std::vector<std::string>& lines);
  void Close();  // the close button
  Node* CloseButton() const { return m_closeButton; }
  const Text* Body() const { return m_body; }

 protected:
  void OnDestroy() override;

 private:
  void Build();
  std::function<void()> m_onGone;
  Text* m_body = nullptr;
  Node* m_closeButton = nullptr;
};
