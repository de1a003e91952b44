/*
 * Enters the engine's component types in the TypeRegistry under text names, by which scenes refer
 * to them. Engine::Init calls RegisterEngineTypes after ending the old context and before making
 * the new one, so the names are in place before the new SceneManager exists. The entries belong to
 * no context: the first call makes them and later calls leave them as they are. A type that builds
 * on another registered type names it as the second template argument.
 */
#include "platform/RegisterEngineTypes.h"

#include "platform/anim/AnimationClips.h"
#include "platform/anim/Animator.h"
#include "platform/anim/TweenAnimation.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/device/BusySpinner.h"
#include "platform/input/DragControl.h"
#include "platform/input/ScreenAxisButton.h"
#include "platform/input/ScrollView.h"
#include "platform/input/SteeringModePanel.h"
#include "platform/input/SteeringWheel.h"
#include "platform/input/TiltSource.h"
#include "platform/packages/EngineSound.h"
#include "platform/packages/PathFollower.h"
#include "platform/packages/VehicleController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/HeightFieldCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/SuspensionWheel.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Particles.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ClipRect.h"
#include "platform/ui/FadeIn.h"
#include "platform/ui/GroupAlpha.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace bm {

void RegisterEngineTypes() {
    // The flag outlives every engine context. Engine::ResetWorld goes through Init again, so one
    // Init followed by two resets gets here three times; the second and third calls return at once
    // and the first call's entries stay in use.
    static bool done = false;
    if (done) return;
    // Set ahead of the registrations, so a call made from within one of them would return instead
    // of starting the list again.
    done = true;
    TypeRegistry::Register<Transform>("Transform");
    // Drawing.
    TypeRegistry::Register<MeshRenderer>("MeshRenderer");
    TypeRegistry::Register<Camera>("Camera");
    TypeRegistry::Register<Light>("Light");
    TypeRegistry::Register<Particles>("Particles");
    TypeRegistry::Register<Atmosphere>("Atmosphere");
    // UI and input.
    TypeRegistry::Register<Canvas>("Canvas");
    TypeRegistry::Register<UIRect>("UIRect");
    // Graphic goes in before Image and Text, which name it as their base. Unlike Collider further
    // down, it keeps the create function that Register gave it.
    TypeRegistry::Register<Graphic>("Graphic");
    TypeRegistry::Register<Image, Graphic>("Image");
    TypeRegistry::Register<Text, Graphic>("Text");
    TypeRegistry::Register<Button>("Button");
    TypeRegistry::Register<GroupAlpha>("GroupAlpha");
    TypeRegistry::Register<ClipRect>("ClipRect");
    TypeRegistry::Register<ScrollView>("ScrollView");
    TypeRegistry::Register<FadeIn>("FadeIn");
    TypeRegistry::Register<PointerEvents>("PointerEvents");
    TypeRegistry::Register<ScreenAxisButton>("ScreenAxisButton");
    TypeRegistry::Register<SteeringWheel>("SteeringWheel");
    TypeRegistry::Register<TiltSource>("TiltSource");
    TypeRegistry::Register<SteeringModePanel>("SteeringModePanel");
    TypeRegistry::Register<DragControl>("DragControl");
    // Sound.
    TypeRegistry::Register<SoundSource>("SoundSource");
    // Physics. Collider is only a base: scenes name one of its kinds.
    TypeRegistry::Register<Collider>("Collider").create = nullptr;
    // The kinds follow Collider, which they name as their base. SuspensionWheel and
    // CharacterController are among them, so the registry knows them as colliders too, while
    // RigidBody and the types after it name no base.
    TypeRegistry::Register<BoxCollider, Collider>("BoxCollider");
    TypeRegistry::Register<SphereCollider, Collider>("SphereCollider");
    TypeRegistry::Register<CapsuleCollider, Collider>("CapsuleCollider");
    TypeRegistry::Register<MeshCollider, Collider>("MeshCollider");
    TypeRegistry::Register<SuspensionWheel, Collider>("SuspensionWheel");
    TypeRegistry::Register<HeightFieldCollider, Collider>("HeightFieldCollider");
    TypeRegistry::Register<CharacterController, Collider>("CharacterController");
    TypeRegistry::Register<RigidBody>("RigidBody");
    TypeRegistry::Register<VehicleController>("VehicleController");
    TypeRegistry::Register<EngineSound>("EngineSound");
    TypeRegistry::Register<PathFollower>("PathFollower");
    // Animation.
    TypeRegistry::Register<Animator>("Animator");
    TypeRegistry::Register<AnimationClips>("AnimationClips");
    TypeRegistry::Register<TweenAnimation>("TweenAnimation");
    // Device.
    TypeRegistry::Register<BusySpinner>("BusySpinner");
}

}  // namespace bm
