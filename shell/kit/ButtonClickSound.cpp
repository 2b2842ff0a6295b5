/*
 * Hooks the node's button once and turns its clicks into the shared sound.
 */
#include "shell/kit/ButtonClickSound.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "shell/kit/SFXManager.h"

void ButtonClickSound::Attach() {
  // Awake and Start both come here; a second observer would double the sound.
  if (button) return;
  button = GetNode()->GetComponent<Button>();
  if (button) button->AddClickObserver([this] { OnClick(); });
}

void ButtonClickSound::OnClick() {
  if (!IsActiveAndEnabled()) return;
  if (!button || !button->Enabled() || !button->IsInteractable()) return;
  SFXManager::Instance().PlayButtonEffect();
}
