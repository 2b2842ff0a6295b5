/*
 * Looks up the node's button once and plays a sound on its clicks.
 */
#include "kit/ButtonClickSound.h"

#include "engine/scene/Node.h"
#include "engine/widgets/Button.h"
#include "kit/SFXManager.h"

void ButtonClickSound::Attach() {
  // Reached from Awake and Start; a second observer would double the sound.
  if (button) return;
  button = GetNode()->GetComponent<Button>();
  if (button) button->AddClickObserver([this] { OnClick(); });
}

void ButtonClickSound::OnClick() {
  if (!IsActiveAndEnabled()) return;
  if (!button || !button->Enabled() || !button->IsInteractable()) return;
  SFXManager::Instance().PlayButtonEffect();
}
