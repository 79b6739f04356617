/*
 * Holds what the kinds of collectible share: the spin, the single collection and access to the
 * pools of particles and labels. A trigger entry raises the event, requests destruction and then
 * calls the kind's OnCollected, which uses the helpers here. PreparePickUps fills the same pools
 * beforehand.
 */
#include "game/pieces/AbstractCollectible.h"

#include <algorithm>
#include <map>

#include "engine/platform/Engine.h"
#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "game/pieces/ParticlesPool.h"
#include "game/pieces/PickUpLabel.h"
#include "game/pieces/PickUpLabelsPool.h"

namespace game {

void AbstractCollectible::Update() {
  if (!_cra || !_cra->visible()) return;
  // At a time scale of 1, a frame of 0.02 s turns the object by 0.02 * 100 = 2 degrees.
  const float degrees = engine().time().deltaTime * ROTATION_SPEED * GameData::gameTimeScale;
  const engine::Quat spin = glm::angleAxis(glm::radians(degrees), engine::Vec3(0.0f, 1.0f, 0.0f));
  // Multiplying on the right turns about the object's own y axis, even when it is tilted.
  transform().SetLocalRotation(transform().localRotation() * spin);
}

void AbstractCollectible::OnTriggerEnter(engine::SceneObject& /*other*/) {
  if (_collected) return;
  // Set before the dispatch, so an entry arriving during the event is ignored as well.
  _collected = true;
  EventManager::Instance().Dispatch(EventManager::Instance().OnCollectibleCollision, object());
  // Takes effect at the end of the frame: the kind's part below still reads the fields and position.
  engine().Destroy(object());
  OnCollected(transform().position());
}

void AbstractCollectible::PreparePickUps(engine::Engine& engine) {
  // Counting ends before any pool is filled, so the object list is not walked while Prepare adds
  // to the pools. The keys are views of text the collectibles hold.
  std::map<std::string_view, std::size_t> perKind;
  std::size_t collectibles = 0;
  for (const auto& object : engine.objects()) {
    if (const AbstractCollectible* c = object->GetComponent<AbstractCollectible>()) {
      ++perKind[c->particlesKind()];
      ++collectibles;
    }
  }
  if (collectibles == 0) return;
  // Five collectibles of one kind and one of another prepare 3 and 1 bursts, and min(6, 4) = 4
  // labels.
  for (const auto& [kind, count] : perKind) ParticlesPool::Instance().Prepare(kind, std::min(count, PREPARED_PARTICLES));
  PickUpLabelsPool::Instance().Prepare(std::min(collectibles, PREPARED_LABELS));
}

void AbstractCollectible::SpawnParticles(std::string_view kind, const engine::Vec3& position) {
  if (engine::SceneObject* particles = ParticlesPool::Instance().GetFromPool(kind))
    particles->transform().SetPosition(position);
}

void AbstractCollectible::ShowLabel(const std::string& text, const engine::Color& color,
                                    const engine::Vec3& position) {
  engine::SceneObject* label = PickUpLabelsPool::Instance().GetFromPool();
  // Without a label the pick-up still counts; only the text is not shown.
  if (!label) return;
  if (PickUpLabel* pickUpLabel = label->GetComponent<PickUpLabel>()) pickUpLabel->Init(text, color, position);
}

}  // namespace game
