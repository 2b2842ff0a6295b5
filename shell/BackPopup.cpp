/*
 * Fills the shared dialog with the leave question and wires its three buttons to the popup
 * component; only the Leave button reaches OnClickBack, where loading the stage comes before
 * closing.
 */
#include "shell/BackPopup.h"

#include "core/GameManager.h"
#include "engine/widgets/Button.h"
#include "kit/TWPopupView.h"

void BackPopup::Template(Node& root) {
  root.SetName("BackPopup");
  TWPopupView view =
      TWPopupView::BuildDialog(root, {600.f, 470.f}, "Ui_Leave_Challenge_Title", "Ui_Leave_Challenge_Desc");
  auto* popup = root.AddComponent<BackPopup>();
  popup->m_panel = view.panel;
  view.close->AddListener([popup] { popup->Close(); });
  TWPopupView::AddButton(*view.panel, "Cancel", "buttons/ButtonBlue.svg", {-135.f, 95.f}, "Ui_Cancel")
      ->AddListener([popup] { popup->Close(); });
  TWPopupView::AddButton(*view.panel, "Leave", "buttons/ButtonRed.svg", {135.f, 95.f}, "Ui_Leave")
      ->AddListener([popup] { popup->OnClickBack(); });
}

void BackPopup::OnClickBack() {
  // Taps are off while the popup fades out, so a second confirm cannot load the stage twice.
  if (IsClosed()) return;
  // With no GameManager nothing is loaded, and the popup still closes.
  if (GameManager* gm = GameManager::Instance) gm->LoadStage();
  Close();
}

void BackPopup::OnShow() {
  if (m_panel) TWPopupView::PopIn(*m_panel);
}
