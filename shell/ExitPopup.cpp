#include "shell/ExitPopup.h"

#include "engine/Button.h"
#include "engine/GameLoop.h"
#include "shell/TWPopupView.h"

namespace {
std::function<void()>& QuitHook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void ExitPopup::SetQuitHook(std::function<void()> hook) { QuitHook() = std::move(hook); }

void ExitPopup::Template(Node& root) {
  root.SetName("ExitPopup");
  TWPopupView view = TWPopupView::BuildDialog(root, {600.f, 470.f}, "Ui_Exit_Title", "Ui_Exit_Desc");
  auto* popup = root.AddComponent<ExitPopup>();
  popup->m_panel = view.panel;
  view.close->AddListener([popup] { popup->Close(); });
  TWPopupView::AddButton(*view.panel, "Cancel", "buttons/ButtonBlue.svg", {-135.f, 95.f}, "Ui_Cancel")
      ->AddListener([popup] { popup->Close(); });
  TWPopupView::AddButton(*view.panel, "Quit", "buttons/ButtonRed.svg", {135.f, 95.f}, "Ui_Quit")
      ->AddListener([popup] { popup->OnClickQuit(); });
}

void ExitPopup::OnClickQuit() {
  if (auto hook = QuitHook()) {
    hook();
  } else if (GameLoop* loop = GameLoop::CurrentOrNull()) {
    loop->RequestQuit();
  }
}

void ExitPopup::OnShow() {
  if (m_panel) TWPopupView::PopIn(*m_panel);
}
