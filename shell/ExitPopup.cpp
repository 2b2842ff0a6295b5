/*
 * Fills the shared dialog with the quit question and wires its buttons to the popup component.
 */
#include "shell/ExitPopup.h"

#include "engine/widgets/Button.h"
#include "kit/Screens.h"
#include "kit/TWPopupView.h"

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
  // Leaves the popup open: ending the app is up to the current Screens, so nothing here may count
  // on code running after this call.
  Screens::Current().Quit();
}

void ExitPopup::OnShow() {
  if (m_panel) TWPopupView::PopIn(*m_panel);
}
