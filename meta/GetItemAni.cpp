/*
 * Flies a group of icons through a chain of tweens, each step started when the one before
 * completes: SetTarget scatters the icons, setPath curves each to the target, and Arrive punches
 * it, shows the burst and calls back. BuildTemplate fills m_items, which limits how many icons
 * SetTarget can fly. The tweens hold raw pointers to the component, the icons and the burst, so
 * these must live until the flight ends or is stopped.
 */
#include "meta/GetItemAni.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Random.h"
#include "engine/draw/Image.h"
#include "engine/draw/Sprite.h"
#include "engine/scene/Node.h"
#include "kit/SFXManager.h"
#include "kit/SpritePoolEffect.h"

namespace {
constexpr float ICON_STAGGER = 0.05f;  // seconds between the icons' bursts
constexpr float BURST_SECONDS = 0.5f;
constexpr float HOVER_SECONDS = 0.5f;
constexpr Vector2 ICON_SIZE{84.f, 84.f};
}  // namespace

void GetItemAni::SetTarget(int count, Node* to, SkinEffect* par, float yAdd, std::function<void()> checkUi,
                           std::function<void()> setItem) {
  const int n = std::clamp(count, 0, std::min<int>(MAX_ICONS, static_cast<int>(m_items.size())));
  Random& random = Random::Current();
  for (int j = 0; j < n; ++j) {
    Node* icon = m_items[j];
    // The angle is a whole number used as radians as it is: the bursts scatter all round.
    const int a = random.Range(0, 360);
    const float d = random.Range(60.f, 80.f);
    const Vector2 from = icon->AnchoredPosition();
    const Vector2 out{from.x + d * std::sin(static_cast<float>(a)), from.y + d * std::cos(static_cast<float>(a))};
    // The delays grow with j, so the highest index lands last and gets setItem. With n = 1 only
    // setItem runs; with n = 0 neither callback does.
    auto done = j == n - 1 ? setItem : checkUi;
    icon->TweenAnchoredPosition(out, BURST_SECONDS)
        .SetEase(Ease::OutSine)
        .SetDelay(ICON_STAGGER * j)
        .OnStart([icon] { icon->SetActive(true); })
        .OnComplete([this, icon, to, par, yAdd, done] {
          icon->TweenDelay(HOVER_SECONDS).OnComplete([this, icon, to, par, yAdd, done] {
            setPath(icon, to, par, yAdd, done);
          });
        });
  }
  // The tenth icon starts at 0.45 s and lands at 0.45 + 0.5 + 0.5 + 0.5 = 1.95 s, before the group
  // goes at 10 × 0.1 + 2 = 3 s. Longer tweens need this time raised too.
  StartRoutine(After(static_cast<float>(n) * 0.1f + 2.f, [this] { GetNode()->Destroy(); }));
}

void GetItemAni::setPath(Node* tr, Node* to, SkinEffect* par, float yAdd, std::function<void()> done) {
  // Read once as the flight starts, so a target that moves later is not followed. Without a target
  // the icon hops and falls back to its own place.
  const Vector2 target = to ? to->Position() : tr->Position();
  tr->TweenScale(ARRIVAL_SCALE, 0.85f).SetEase(Ease::OutSine);
  tr->TweenPositionX(target.x, 0.5f).SetEase(Ease::OutSine);
  // The rise of 0.2 s and the fall of 0.3 s add up to the 0.5 s of the sideways tween, so x and y
  // arrive together.
  tr->TweenPositionY(tr->Position().y + yAdd * SCENE_UNIT, 0.2f)
      .SetEase(Ease::OutQuad)
      .OnComplete([this, tr, target, par, done] {
        tr->TweenPositionY(target.y, 0.3f).SetEase(Ease::InQuad).OnComplete([this, tr, par, done] {
          Arrive(tr, par, done);
        });
      });
}

void GetItemAni::Arrive(Node* tr, SkinEffect* par, const std::function<void()>& done) {
  tr->PunchScale({0.2f, 0.2f}, 0.2f, 10, 1.f).OnComplete([tr] { tr->SetActive(false); });
  if (par) {
    if (par->GetNode()->ActiveSelf())
      par->Restart();
    else
      par->GetNode()->SetActive(true);  // showing it starts it
  }
  SFXManager::Instance().PlayEffect("Gold", 0.f);
  // Runs last because the callback may destroy the group; nothing after it touches the component
  // or the icon.
  if (done) done();
}

void GetItemAni::KillAni() {
  for (Node* icon : m_items)
    if (icon->ActiveSelf()) icon->KillTweens();
}

void GetItemAni::BuildTemplate(Node& root, const char* sprite, const char* kind, Vector2 iconSize) {
  root.SetBox({0.5f, 0.5f}, {0.f, 0.f});
  auto* ani = root.AddComponent<GetItemAni>();
  const Sprite picture = Sprite::Load(sprite);
  for (int j = 0; j < MAX_ICONS; ++j) {
    // GetItemPopup's onClose finds flying icons by the "Image-" in this name, so the two must
    // change together.
    Node* icon = root.CreateChild("Image-" + std::string(kind) + "-" + std::to_string(j));
    icon->SetBox({0.5f, 0.5f}, iconSize);
    auto* image = icon->AddComponent<Image>(picture);
    image->m_preserveAspect = true;
    image->m_raycastTarget = false;
    icon->SetActive(false);
    ani->m_items.push_back(icon);
  }
}

void GetItemAni::GoldTemplate(Node& root) { BuildTemplate(root, "icons/coin.svg", "Gold", ICON_SIZE); }
void GetItemAni::UndoTemplate(Node& root) { BuildTemplate(root, "icons/undo.svg", "Undo", ICON_SIZE); }
void GetItemAni::HintTemplate(Node& root) { BuildTemplate(root, "icons/hint.svg", "Hint", ICON_SIZE); }
void GetItemAni::CupAddTemplate(Node& root) { BuildTemplate(root, "icons/add_cup.svg", "CupAdd", ICON_SIZE); }
