// cuplora: the game. Until the game screen exists it shows a small screen of the engine's widgets.
#include <cstdio>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>
#include <SDL.h>

#include "engine/Audio.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/DataDir.h"
#include "engine/GameLoop.h"
#include "engine/GroupAlpha.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/Platform.h"
#include "engine/Text.h"

namespace {

const Color INK = Color::FromBytes(58, 44, 110);

Text* AddLabel(Node& parent, const std::string& name, const std::string& text, float size, Color color,
               const char* font = "DejaVuSans-Bold") {
  Node* n = parent.CreateChild(name);
  n->SetStretch();
  auto* t = n->AddComponent<Text>(text, size);
  t->m_font = font;
  t->m_color = color;
  return t;
}

// Every button of the screen clicks through one shared effect source.
void PlayClick() {
  static AudioSource effects("Effects");
  effects.PlayOneShot(AudioEngine::Current().Clip("Button"));
}

Button* AddButton(Node& parent, const std::string& name, const char* sprite, Vector2 size, Vector2 position,
                  const std::string& label) {
  Node* n = parent.CreateChild(name);
  n->SetBox({0.5f, 0.5f}, size, position);
  auto* image = n->AddComponent<Image>(Sprite::Load(sprite, {36, 34, 36, 34}));
  image->m_type = ImageType::Sliced;
  auto* button = n->AddComponent<Button>();
  button->m_pressedScale = 0.95f;
  button->AddListener(PlayClick);
  Text* t = AddLabel(*n, "Label", label, size.y * 0.36f, Color::White());
  t->m_shadowOffset = {0.f, -3.f};
  t->m_shadowColor = Color(0.f, 0.f, 0.f, 0.3f);
  t->GetNode()->SetStretch(12.f, 8.f, 12.f, 6.f);
  return button;
}

// A small popup with 0.15 s fades: shown over a dimmed screen, closed by its buttons or Escape.
class DemoPopup : public Component {
 public:
  void Open() {
    GetNode()->SetActive(true);
    GetNode()->SetAsLastSibling();
    m_group->m_alpha = 0.f;
    m_group->m_interactable = true;
    m_group->TweenAlpha(1.f, 0.15f);
    m_panel->SetScale(0.92f);
    m_panel->TweenScale(1.f, 0.2f).SetEase(Ease::OutBack);
  }
  void Close() {
    if (!GetNode()->ActiveSelf() || !m_group->m_interactable) return;
    m_group->m_interactable = false;  // one close per opening
    m_group->TweenAlpha(0.f, 0.15f).OnComplete([this] { GetNode()->SetActive(false); });
  }
  bool IsOpen() const { return GetNode()->ActiveSelf(); }

  GroupAlpha* m_group = nullptr;
  Node* m_panel = nullptr;
};

void BuildPopup(Node& root, DemoPopup*& popup) {
  root.SetStretch();
  auto* group = root.AddComponent<GroupAlpha>();
  Node* dim = root.CreateChild("Dim");
  dim->SetStretch();
  dim->AddComponent<Image>(Color(0.05f, 0.03f, 0.12f, 0.6f));

  Node* panel = root.CreateChild("Panel");
  panel->SetBox({0.5f, 0.5f}, {560.f, 440.f}, {0.f, 20.f});
  auto* card = panel->AddComponent<Image>(Sprite::Load("ui/panel.svg", {48, 48, 48, 48}));
  card->m_type = ImageType::Sliced;

  Node* ribbon = panel->CreateChild("Ribbon");
  ribbon->SetBox({0.5f, 1.f}, {380.f, 100.f}, {0.f, -4.f});
  auto* ribbonImage = ribbon->AddComponent<Image>(Sprite::Load("ui/ribbon.svg", {56, 28, 56, 28}));
  ribbonImage->m_type = ImageType::Sliced;
  Text* title = AddLabel(*ribbon, "Title", "Well done!", 40.f, Color::White());
  title->GetNode()->SetStretch(0.f, 20.f, 0.f, 0.f);
  title->m_shadowOffset = {0.f, -3.f};

  Node* body = panel->CreateChild("Body");
  body->SetStretch(50.f, 150.f, 50.f, 110.f);
  Text* en = AddLabel(*body, "English", "Every cup is sorted.", 34.f, INK);
  en->GetNode()->SetStretch(0.f, 70.f, 0.f, 0.f);
  Text* ko = AddLabel(*body, "Korean", "모든 컵을 정리했어요!", 32.f, Color::FromBytes(110, 84, 170));
  ko->GetNode()->SetStretch(0.f, 0.f, 0.f, 80.f);

  auto* p = root.AddComponent<DemoPopup>();
  p->m_group = group;
  p->m_panel = panel;
  popup = p;
  AddButton(*panel, "OK", "ui/button_blue.svg", {260.f, 96.f}, {0.f, -130.f}, "OK")->AddListener([p] { p->Close(); });
  Node* close = panel->CreateChild("Close");
  close->SetBox({1.f, 1.f}, {76.f, 76.f}, {-10.f, -10.f});
  close->AddComponent<Image>(Sprite::Load("ui/close.svg"));
  auto* closeButton = close->AddComponent<Button>();
  closeButton->m_pressedScale = 0.92f;
  closeButton->AddListener(PlayClick);
  closeButton->AddListener([p] { p->Close(); });
}

// Bobs the drop gently and gives it a squash now and then, on game time.
class Bobber : public Component {
 protected:
  void Start() override {
    GetNode()->TweenAnchoredPositionY(GetNode()->AnchoredPosition().y + 18.f, 0.9f)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo);
    StartRoutine(Squash());
  }
  Routine Squash() {
    for (;;) {
      co_await WaitSeconds(1.8f);
      GetNode()->PunchScale({0.12f, -0.1f}, 0.45f, 4, 0.6f);
    }
  }
};

void BuildDemo(Node& scene, DemoPopup*& popup) {
  Node* bg = scene.CreateChild("Background");
  bg->SetStretch();
  bg->AddComponent<Image>(Sprite::Load("ui/background.svg"))->m_raycastTarget = false;

  Node* lights = scene.CreateChild("AmbientPar");
  lights->SetBox({0.5f, 0.f}, {10.f, 10.f}, {0.f, -20.f});
  auto* par = lights->AddComponent<ParticleEffect>();
  par->m_sprite = Sprite::Load("ui/glow.svg");
  par->m_looping = true;
  par->m_rate = 6.f;
  par->m_emitArea = {720.f, 10.f};
  par->m_direction = 90.f;
  par->m_spread = 20.f;
  par->m_speed = {40.f, 90.f};
  par->m_lifetime = {6.f, 12.f};
  par->m_size = {10.f, 26.f};
  par->m_startColor = Color(1.f, 1.f, 1.f, 0.6f);
  par->m_startColorAlt = Color(0.6f, 0.9f, 1.f, 0.45f);
  par->m_endColor = Color(1.f, 1.f, 1.f, 0.f);
  par->Seed(11);
  par->Simulate(8.f);  // the screen opens with lights already rising

  Text* title = AddLabel(scene, "Title", "Cuplora", 92.f, Color::White());
  title->GetNode()->SetBox({0.5f, 1.f}, {680.f, 140.f}, {0.f, -170.f});
  title->m_shadowOffset = {0.f, -6.f};
  title->m_shadowColor = Color(0.1f, 0.05f, 0.3f, 0.45f);
  Text* sub = AddLabel(scene, "Subtitle", "water sorting puzzle", 30.f, Color(1.f, 1.f, 1.f, 0.8f), "DejaVuSans");
  sub->GetNode()->SetBox({0.5f, 1.f}, {680.f, 50.f}, {0.f, -265.f});

  Node* panel = scene.CreateChild("Panel");
  panel->SetBox({0.5f, 0.5f}, {600.f, 560.f}, {0.f, -40.f});
  auto* card = panel->AddComponent<Image>(Sprite::Load("ui/panel.svg", {48, 48, 48, 48}));
  card->m_type = ImageType::Sliced;

  Node* drop = panel->CreateChild("Drop");
  drop->SetBox({0.5f, 1.f}, {96.f, 128.f}, {0.f, -120.f});
  drop->AddComponent<Image>(Sprite::Load("ui/drop.svg"))->m_preserveAspect = true;
  drop->AddComponent<Bobber>();

  Text* en = AddLabel(*panel, "English", "Pour the water until every cup holds one colour.", 32.f, INK);
  en->GetNode()->SetBox({0.5f, 0.5f}, {500.f, 100.f}, {0.f, 10.f});
  Text* ko = AddLabel(*panel, "Korean", "한 컵에 한 가지 색만 남도록 물을 부어 보세요.", 28.f,
                      Color::FromBytes(110, 84, 170));
  ko->GetNode()->SetBox({0.5f, 0.5f}, {500.f, 90.f}, {0.f, -85.f});

  Button* open = AddButton(*panel, "Open", "ui/button.svg", {340.f, 104.f}, {0.f, -200.f}, "Play");
  Node::Instantiate([&popup](Node& root) { BuildPopup(root, popup); }, &scene, "Popup")->SetActive(false);
  open->AddListener([&popup] { popup->Open(); });
}

// The back key: closes the popup if it is open, else quits.
class BackKey : public Component {
 public:
  DemoPopup** m_popup = nullptr;

 protected:
  void Update(const FrameTime&) override {
    if (!GameLoop::Current().GetInput().BackKeyDown()) return;
    if (*m_popup && (*m_popup)->IsOpen())
      (*m_popup)->Close();
    else
      GameLoop::Current().RequestQuit();
  }
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Cuplora: a water-sorting puzzle game"};
  std::string dataDir, screenshot;
  bool headless = false;
  double quitAfter = -1.0;
  app.add_option("--data-dir", dataDir, "Folder of the save and logs (default $XDG_DATA_HOME/cuplora)")
      ->type_name("DIR");
  app.add_flag("--headless", headless, "Run without a window on the virtual clock, as fast as possible");
  app.add_option("--quit-after", quitAfter, "End after SECONDS (game time headless, real time in a window)")
      ->check(CLI::Validator(
          [](std::string& text) {
            try {
              return std::stod(text) >= 0 ? std::string() : std::string("must be 0 or more seconds");
            } catch (...) {
              return std::string("must be a number of seconds");
            }
          },
          ""))
      ->type_name("SECONDS");
  app.add_option("--screenshot", screenshot, "Save the last frame as a PNG FILE on exit")->type_name("FILE");
  CLI11_PARSE(app, argc, argv);

  const bool haveData = DataDir::Init(dataDir);
  const std::filesystem::path data = DataDir::Path();
  Log::Init(haveData ? data.string() : std::string());

  RunOptions options;
  options.headless = headless;
  options.quitAfter = quitAfter;
  options.screenshot = screenshot;
  // Headless without an end of its own: a few seconds, and a picture of them in the data folder.
  if ((headless || !Platform::HasDisplay()) && quitAfter < 0 && screenshot.empty() && haveData)
    options.screenshot = (data / "screenshot.png").string();

  // Without a window there is nobody to hear: sounds play on the virtual clock, silently.
  if (headless || !Platform::HasDisplay()) AudioEngine::SetDefaultMode(AudioEngine::Mode::Null);

  SDL_SetMainReady();
  int status = 0;
  {
    GameLoop loop;
    DemoPopup* popup = nullptr;
    loop.RegisterScene("Demo", [&popup](Node& scene) {
      BuildDemo(scene, popup);
      scene.AddComponent<BackKey>()->m_popup = &popup;
    });
    loop.LoadScene("Demo");
    status = Platform::Run(loop, options);
  }
  SDL_Quit();
  return status;
}
