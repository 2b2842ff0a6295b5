#include "meta/NotEnoughGoldPopup.h"

#include "engine/widgets/Button.h"
#include "kit/PrefabPool.h"
#include "kit/TWPopupView.h"
#include "meta/ShopPopup.h"

namespace {
constexpr float PANEL_HEIGHT = 470.f;
}  // namespace

void NotEnoughGoldPopup::Template(Node& root) {
  root.SetName("NotEnoughGoldPopup");
  // A sheet as wide as the shop, hanging from the shop's top edge over its title band: the shop's
  // own close button beneath is covered, so one way out shows at a time.
  TWPopupView view = TWPopupView::BuildDialog(root, {ShopPopup::PANEL_SIZE.x, PANEL_HEIGHT}, "Ui_Not_Enough_Gold",
                                              "Ui_Not_Enough_Gold_Desc");
  const float shopTop = ShopPopup::PANEL_SIZE.y / 2.f - ShopPopup::PANEL_DROP;
  view.panel->SetAnchoredPosition({0.f, shopTop - PANEL_HEIGHT / 2.f});
  auto* popup = root.AddComponent<NotEnoughGoldPopup>();
  popup->m_panel = view.panel;
  view.close->AddListener([popup] { popup->Close(); });
  TWPopupView::AddButton(*view.panel, "Cancel", "buttons/ButtonBlue.svg", {-135.f, 95.f}, "Ui_Close")
      ->AddListener([popup] { popup->Close(); });
  TWPopupView::AddButton(*view.panel, "GetGold", "buttons/ButtonOn.svg", {135.f, 95.f}, "Ui_Get_More_Gold")
      ->AddListener([popup] { popup->OnClickGetGold(); });
}

void NotEnoughGoldPopup::OnClickGetGold() {
  // Taps are off while the popup fades out, so a second tap cannot open a second shop.
  if (IsClosed()) return;
  ShopPopup* shop = TWPopup::FindPopup<ShopPopup>();
  if (!shop) shop = PrefabPool::Instance().Open<ShopPopup>(PopupId::Shop, GetNode()->Parent());
  if (shop) shop->ShowFreeCoins();
  Close();
}

void NotEnoughGoldPopup::OnShow() {
  if (m_panel) TWPopupView::PopIn(*m_panel);
}
