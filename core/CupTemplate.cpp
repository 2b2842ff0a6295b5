#include "core/CupTemplate.h"

#include "core/WavyImage.h"
#include "data/GameData.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SoundSource.h"
#include "engine/draw/Image.h"
#include "engine/draw/MeshWidget.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/scene/Node.h"
#include "engine/widgets/Animator.h"
#include "engine/widgets/Button.h"

namespace {

constexpr const char* HIDDEN_MARK = "board/hidden_mark.svg";
constexpr const char* TARGET_ARROW = "board/target_arrow.svg";
constexpr Vector2 HIDDEN_MARK_SIZE{80.f, 50.f};
constexpr Vector2 COLOUR_MARK_SIZE{36.f, 36.f};  // in a unit 50 tall: still 10 px at the smallest board scale
constexpr Vector2 TARGET_SIZE{96.f, 96.f};
// How far the strip behind slot 0's floor reaches up and down: a pixel at a quarter pixel per unit.
constexpr float BOTTOM_JOIN_REACH = 4.f;
constexpr float TARGET_GAP = 6.f;  // between the frame's top edge and the arrow's tip
constexpr float PLUG_CLOSE_TIME = 0.32f;
constexpr float PLUG_FADE_TIME = 0.12f;
constexpr float PLUG_OPEN_TIME = 0.2f;
constexpr std::array<const char*, 3> POUR_CLIPS = {"Pour1", "Pour2", "Pour3"};

// A picture over the whole frame that never takes taps (the cup's button does).
Image* FramePicture(Node* frame, const char* name) {
  Node* node = frame->CreateChild(name);
  node->SetStretch();
  auto* image = node->AddComponent<Image>();
  image->m_raycastTarget = false;
  return image;
}

}  // namespace

CupScript* CupTemplate::Build(Node* parent, const std::string& name, const CupLook& look) {
  auto root = Node::Create(name);
  root->SetSizeDelta(FRAME_SIZE);
  auto* cup = root->AddComponent<CupScript>();
  cup->m_cupRect = root.get();
  cup->m_canvsGroup = root->AddComponent<GroupAlpha>();

  // The resting parent covers the place exactly and the frame is centred on it with its pivot on
  // the mouth line, so the frame's resting point on the canvas is the place's own point orgPos
  // (MoveTo relies on this).
  Node* mom = root->CreateChild("CupMom");
  mom->SetStretch();
  cup->m_cupMom = mom;

  Node* frame = mom->CreateChild("CupFrame");
  frame->SetBox({0.5f, 0.5f}, FRAME_SIZE, {0.f, FRAME_SIZE.y / 2.f - MOUTH_FROM_TOP}, {0.5f, PIVOT_Y});
  cup->m_cupFrame = frame;
  cup->orgPos = frame->AnchoredPosition();

  cup->m_cupImage = FramePicture(frame, "CupGlass");
  cup->m_cupInside = FramePicture(frame, "CupInside");
  // Streams draw behind the water, so the part below the surface is covered by it; they reach up
  // to a pouring cup's lip.
  for (bool right : {false, true}) {
    Image* fall = FramePicture(frame, right ? "CupWaterfallR" : "CupWaterfallL");
    fall->GetNode()->SetStretch(0.f, 0.f, 0.f, -STREAM_ABOVE_TOP);
    fall->m_type = ImageType::Filled;
    fall->m_fillMethod = FillMethod::Vertical;
    fall->GetNode()->SetActive(false);
    (right ? cup->m_cupWaterfallR : cup->m_cupWaterfallL) = fall;
  }

  // The glass column the water is cut to: from the column's floor up to the mouth, or up to the full
  // line where the skin's neck narrows above it (sized by the skin).
  Node* clip = frame->CreateChild("WaterClip");
  clip->SetBox({0.5f, 0.f}, {COLUMN_WIDTH, FRAME_SIZE.y - MOUTH_FROM_TOP - WATER_BOTTOM}, {0.f, WATER_BOTTOM},
               {0.5f, 0.f});

  // A narrow neck between the full line and the mouth, where the water shows through its shape.
  Node* neckClip = frame->CreateChild("WaterNeckClip");
  neckClip->SetBox({0.5f, 0.f}, {COLUMN_WIDTH, NECK_HEIGHT}, {0.f, FULL_LINE}, {0.5f, 0.f});

  // A glass's shaped bottom under the column, where tilted level water runs in (sized by the skin).
  Node* bottomClip = frame->CreateChild("WaterBottomClip");
  bottomClip->SetBox({0.5f, 0.f}, {COLUMN_WIDTH, 40.f}, {0.f, WATER_BOTTOM}, {0.5f, 1.f});

  // Behind slot 0, across the floor where its body meets the round bottom piece: the two edges snap
  // to different pixel rows, and this strip of the water's colour fills the row between them (the
  // piece covers its lower half). It scales about the floor with slot 0 and stays clear of the
  // unit's colour-blind mark.
  Node* join = frame->CreateChild("WaterBottomJoin");
  join->SetBox({0.5f, 0.f}, {COLUMN_WIDTH, 2.f * BOTTOM_JOIN_REACH}, {0.f, WATER_BOTTOM}, {0.5f, 0.5f});
  auto* joinMesh = join->AddComponent<MeshWidget>();
  joinMesh->m_gridSegments = 0;
  joinMesh->m_color = Color::Clear();
  cup->m_Waters[0].m_imgBottomJoin = joinMesh;

  // The four units, each rectangle standing on the one below, so the whole column turns and moves
  // with slot 0's rectangle while the cup tilts.
  Node* below = frame;
  for (int k = 0; k < CupScript::CAPACITY; ++k) {
    WaterModel& w = cup->m_Waters[static_cast<size_t>(k)];
    Node* rect = below->CreateChild("WaterRect" + std::to_string(k));
    if (k == 0)
      rect->SetBox({0.5f, 0.f}, {COLUMN_WIDTH, WaterModel::UNIT_HEIGHT}, {0.f, WATER_BOTTOM}, {0.5f, 0.f});
    else
      rect->SetBox({0.5f, 1.f}, {COLUMN_WIDTH, WaterModel::UNIT_HEIGHT}, {0.f, 0.f}, {0.5f, 0.f});
    Node* body = rect->CreateChild("Water" + std::to_string(k));
    body->SetStretch();
    body->SetPivot({0.5f, 0.f});  // a unit grows from its floor
    auto* image = body->AddComponent<WavyImage>();
    image->m_WaveSegments = WAVE_SEGMENTS;
    image->m_WaveMultiplier = WAVE_MULTIPLIER;
    image->m_WaveSpeed = WAVE_SPEED;
    image->m_clipRect = clip;
    image->m_bottomClip = bottomClip;
    image->m_neckClip = neckClip;
    image->m_extendSides = WATER_REACH;
    if (k == 0) image->m_extendBelow = WATER_REACH;  // slot 0 fills a tilted glass's low corner
    Node* marker = rect->CreateChild("WaterHidden" + std::to_string(k));
    marker->SetBox({0.5f, 0.5f}, HIDDEN_MARK_SIZE);
    auto* mark = marker->AddComponent<Image>(Sprite::Load(HIDDEN_MARK));
    mark->m_raycastTarget = false;
    marker->SetActive(false);
    // The colour-blind mark rides on the body, so it rises, drains and tilts with the water.
    Node* markNode = body->CreateChild("WaterMark" + std::to_string(k));
    markNode->SetBox({0.5f, 0.5f}, COLOUR_MARK_SIZE);
    auto* colourMark = markNode->AddComponent<Image>();
    colourMark->m_raycastTarget = false;
    colourMark->m_preserveAspect = true;
    markNode->SetActive(false);
    w.m_imgMark = colourMark;
    w.m_image = image;
    w.m_objHidden = marker;
    w.m_rectFrame = frame;
    w.m_rectWater = rect;
    below = rect;
  }

  // The round bottom under slot 0: hangs from the column's floor and scales with slot 0.
  Node* bottom = frame->CreateChild("WaterBottom0");
  bottom->SetBox({0.5f, 0.f}, {COLUMN_WIDTH, 40.f}, {0.f, WATER_BOTTOM}, {0.5f, 1.f});
  auto* bottomImage = bottom->AddComponent<Image>();
  bottomImage->m_raycastTarget = false;
  cup->m_Waters[0].m_imgBottom = bottomImage;

  cup->m_cupFrameFront = FramePicture(frame, "CupFrameFront");
  cup->m_cupFront = FramePicture(frame, "CupFront");

  Node* bubbles = frame->CreateChild("CupBubbleRect");
  bubbles->SetBox({0.5f, 0.f}, {COLUMN_WIDTH, 10.f}, {0.f, CupScript::EMPTY_SURFACE});
  cup->m_cupBubbleRect = bubbles;
  if (Node* par = look.bubbles.Spawn(bubbles, {}, Color::White(), "CupBubblePar", /*play=*/false))
    cup->m_cupBubblePar = par->GetComponent<SkinEffect>();

  Node* plug = frame->CreateChild("CupPlug");
  plug->SetBox({0.5f, 1.f}, PLUG_SIZE, {0.f, 0.f}, {0.5f, 1.f});
  auto* plugImage = plug->AddComponent<Image>();
  plugImage->m_raycastTarget = false;
  plug->SetActive(false);
  cup->m_cupPlugImg = plugImage;
  auto* animator = plug->AddComponent<Animator>();
  animator->AddState("Plug Close", [cup, plugImage](Node& n) {
    n.SetActive(true);
    n.SetAnchoredPosition({0.f, PLUG_DROP});
    plugImage->m_color.a = 0.f;
    cup->Paced(n.TweenAnchoredPositionY(0.f, PLUG_CLOSE_TIME).SetEase(Ease::OutBack));
    cup->Paced(plugImage->TweenAlpha(1.f, PLUG_FADE_TIME).SetEase(Ease::Linear));
  });
  animator->AddState("Plug Open", [cup, plugImage](Node& n) {
    cup->Paced(n.TweenAnchoredPositionY(PLUG_DROP, PLUG_OPEN_TIME).SetEase(Ease::InSine));
    Node* node = &n;
    cup->Paced(plugImage->TweenAlpha(0.f, PLUG_OPEN_TIME).SetEase(Ease::Linear)).OnComplete([node, plugImage] {
      node->SetActive(false);
      node->SetAnchoredPosition({0.f, 0.f});
      plugImage->m_color.a = 1.f;
    });
  });
  cup->m_cupAnimator = animator;

  Node* target = frame->CreateChild("CupTarget");
  target->SetBox({0.5f, 1.f}, TARGET_SIZE, {0.f, TARGET_GAP}, {0.5f, 0.f});
  auto* arrow = target->AddComponent<Image>(Sprite::Load(TARGET_ARROW));
  arrow->m_raycastTarget = false;
  target->SetActive(false);
  cup->m_objTarget = target;

  // The tap area: the whole place and a band above it, where a lifted cup's top is.
  Node* hit = root->CreateChild("CupButton");
  hit->SetStretch(0.f, 0.f, 0.f, -BUTTON_EXTRA_TOP);
  auto* hitImage = hit->AddComponent<Image>(Color::Clear());
  hitImage->m_hitWhenTransparent = true;
  auto* button = hit->AddComponent<Button>();
  button->m_targetGraphic = hitImage;
  button->AddListener([cup] { cup->Click(); });
  cup->m_button = button;

  Node* audio = root->CreateChild("CupAudio");
  cup->m_audio = audio->AddComponent<SoundSource>();
  cup->m_audio->Source().SetVolume(static_cast<float>(GameData::Instance().SoundFxVolumn()) / 100.f);
  for (size_t i = 0; i < POUR_CLIPS.size(); ++i) cup->m_clips[i] = AudioEngine::Current().Clip(POUR_CLIPS[i]);

  cup->ChangeCupSkin(look.cupSkin);
  cup->ChangePlugSkin(look.plugSkin);
  for (auto& w : cup->m_Waters) {
    w.SetFullHeight(false);
    w.AngleCheck();
  }
  parent->AddChild(std::move(root));
  return cup;
}

CupLook CupTemplate::LookOf(int cupSkin, int plugSkin) {
  const SpritePool& pool = SpritePool::Instance();
  return {pool.CupSkin(cupSkin), pool.PlugSkin(plugSkin), pool.Effect(SpritePool::BUBBLES_EFFECT)};
}

CupScript* CupTemplate::Build(Node* parent, const std::string& name, int cupSkin, int plugSkin) {
  return Build(parent, name, LookOf(cupSkin, plugSkin));
}
