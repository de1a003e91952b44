"""Level 2, the first cage: the mobile crane lifts three cage kits one after the other onto their
sites, where each kit builds itself into a cage."""
import math

from gamescene import ui
from gamescene.common import *

# The truck is not used here: it waits out of view behind the crane.
SPAWN = [0, 0.05, -6]

L = "Level2"
CRANE_AT = [36, 0, 6]  # on the meadow right of the road, where the first cages stand
TURRET_AT = [CRANE_AT[0], CRANE_AT[2] - 0.4]  # the turntable's axis (x, z): the model puts it 0.4 m behind the truck's centre
KIT_HEIGHT = 1.28           # the hook's point of a kit standing on the ground
KITS = [(-25, 8.5), (-60, 8.5), (-95, 8.5)]   # (yaw from the crane's front, radius) of each kit
SITES = [(20, 9.0), (55, 9.0), (90, 9.0)]     # and of each cage site, 5.4 m apart
ORANGE = [0.95, 0.5, 0.12, 1]
# Colours of the kit's meshes, one per part of each mesh in the model's order.
STEEL, DARKGREY, GREY, WOOD = [0.7, 0.72, 0.75, 1], [0.2, 0.21, 0.23, 1], [0.55, 0.56, 0.58, 1], [0.6, 0.45, 0.28, 1]
MESH_COLOURS = {"Bundle": [STEEL, DARKGREY, GREY, WOOD], "Floor": [DARKGREY], "Wall": [STEEL, DARKGREY],
                "DoorWall": [STEEL, ORANGE, DARKGREY]}


def mesh(node):
    return {"type": "MeshRenderer", "mesh": "models/CagePieces.glb#" + node,
            "materials": [mat(c) for c in MESH_COLOURS[node]]}


def polar(yaw, radius, y=0):
    a = math.radians(yaw)
    return [round(TURRET_AT[0] + radius * math.sin(a), 3), y, round(TURRET_AT[1] + radius * math.cos(a), 3)]


def piece(name, node, position, euler=None):
    return obj(name, [mesh(node)], position=position,
               euler=euler, active=False)


def kit(n, position, yaw):
    """A load on the ground: the hook takes it by its top. Its first child is the arrow that shows
    it is the one to lift; its second is the kit proper, the packed bundle whose children are the
    cage's pieces, which its cage site unpacks."""
    name = "Cage%d" % n
    first = n == 1
    return obj(name, [{"type": "BoxCollider", "size": [2.6, 1.3, 2.6], "center": [0, -0.65, 0], "enabled": first}], [
        obj("Indicator", [], [
            box("Arrow", [0.35, 0.8, 0.35], GREEN, [0, 1.3, 0], collider=False),
            box("Head", [0.7, 0.25, 0.7], GREEN, [0, 0.8, 0], euler=[0, 45, 0], collider=False),
        ], active=first),
        # Its collider is narrow: the kit must come down near the middle of its square to build.
        obj(name + "Kit", [mesh("Bundle"),
                           {"type": "BoxCollider", "size": [0.8, 1.2, 0.8], "center": [0, -0.65, 0]}], [
            piece("Floor", "Floor", [0, -1.2, 0]),
            piece("Back", "Wall", [0, -1.125, 1.5]),
            piece("Left", "Wall", [-1.5, -1.125, 0], [0, 90, 0]),
            piece("Right", "Wall", [1.5, -1.125, 0], [0, 90, 0]),
            piece("Front", "DoorWall", [0, -1.125, -1.5]),
        ]),
    ], position=position, euler=[0, yaw, 0], tag="CageKit")


def site(n, position, yaw):
    """Where kit n is set down: a marked square that shows up when the kit is lifted. Its trigger
    is low and small, so the kit must come down almost to the ground, within 0.7 m of the square's
    middle, before the cage builds itself."""
    name = "Cage%d" % n
    corners = [box("Post%d" % i, [0.2, 0.6, 0.2], ORANGE, [x * 1.7, 0.3, z * 1.7], collider=False)
               for i, (x, z) in enumerate([(-1, -1), (1, -1), (1, 1), (-1, 1)])]
    return obj(name, [
        {"type": "MeshRenderer", "shape": "box", "size": [3.4, 0.04, 3.4], "castShadows": False,
         "materials": [mat([0.98, 0.85, 0.3, 1])]},
        {"type": "BoxCollider", "size": [0.6, 0.6, 0.6], "center": [0, 0.3, 0]},
        {"type": "RigidBody", "gravity": False, "kinematic": True},
        {"type": "CageConstruction", "otherName": name + "Kit", "timeToAdd": 0.35},
    ], corners + [
        # The middle, where the kit's foot must come down.
        box("Centre", [0.7, 0.05, 0.7], ORANGE, [0, 0.03, 0], collider=False),
    ], position=position, euler=[0, yaw, 0], active=False)


def hook_pill():
    """The rope's pill, the right thumb's outer one in both crane levels."""
    return ui.hold_pill("Hook", "Hook", "Rope", ("HookUp", "up", 1), ("HookDown", "down", -1), "bottom-right",
                        [0, 0, 0], ui.MACHINE_ROPE, vertical=True)


def controls():
    """The crane's controls, for two thumbs: the left works the boom's pitch and the turntable,
    the right the rope and the inner boom. Every machine shows the same joint the same way: a
    pitch or a rope up on top, a turn left on the left, in on the left."""
    return obj("Controls", [{"type": "Canvas", "drawOrder": CONTROLS_ORDER}], [
        ui.hold_pill("Boom", "Boom", "BigPart", ("BoomUp", "up", -1), ("BoomDown", "down", 1), "bottom-left",
                     [0, 0, 0], vertical=True),
        ui.hold_pill("Turn", "Turn", "StateRotatPart", ("TurnLeft", "rotateLeft", -1),
                     ("TurnRight", "rotateRight", 1), "bottom-left", [120, 0, 0], ui.MACHINE_TURN),
        ui.hold_pill("Reach", "Reach", "InnerPart", ("BoomIn", "compress", -1), ("BoomOut", "expand", 1),
                     "bottom-right", [-120, 0, 0]),
        hook_pill(),
    ])


# The machines' controls are drawn under the game's canvas: the result and pause panels cover them.
CONTROLS_ORDER = -1


def closing_shot(level, position, euler):
    """The camera of the level's end, framing what was built: shown in place of the level's own
    camera when the last objective is done."""
    camera = obj("ClosingCamera", [{"type": "Camera", "main": True}], position=position, euler=euler, active=False)
    calls = [call(level + "/Camera", "GameObject", "SetActive", False),
             call(level + "/ClosingCamera", "GameObject", "SetActive", True)]
    return camera, calls


def motor_hum(axes):
    """The machine's motor, humming while one of its controls is held."""
    return obj("MotorHum", [{"type": "SoundSource", "clip": "hum"}, {"type": "MotorHum", "axes": axes}])


def crane_camera(level, offset, look, position):
    """The level's camera: it follows the hook and keeps the load to lift, or the place the
    carried one goes, in view with it, with room to spare for the HUD over the top and the
    bottom of the screen."""
    return obj("Camera", [{"type": "Camera", "main": True, "follow": level + "/Hook", "followOffset": offset,
                           "followLookOffset": look, "followSmoothing": 2.5, "followFrameMargin": 5},
                          {"type": "CraneCamera", "hook": level + "/Hook"}], position=position)


def pace(channel, factor, low, high):
    """The game's one pace for a machine's joint: FACTOR times its machine's own step."""
    return {"type": "JointPace", "channel": channel, "factor": factor, "min": low, "max": high}


# The paces of all machines: turning and pitching at 25 degrees a second, booms, trolleys and
# hooks running at 1.5 m/s. The mobile crane steps one degree and 2 m/s (its rope 0.1 of 0.3 m)
# per 50 Hz step.
TURN_PACE = 0.5
REACH_PACE = 0.75


def crane():
    base = "%s/Crane/Base/Turret" % L
    boom = base + "/Boom"
    rope = boom + "/InnerBoom/BoomTip/Rope"
    c = model("Crane", "MobileCrane", CRANE_AT)
    c["children"] = [{"name": "Base", "children": [{"name": "Turret", "components": [pace("eulerY", TURN_PACE, -125, 125)],
                                                    "children": [{"name": "Boom", "components": [pace("eulerX", TURN_PACE, -65, -5)],
                                                                  "children": [{"name": "InnerBoom", "components": [
                                                                      pace("positionZ", REACH_PACE, 0.5, 5.5)]}]}]}]}]
    c["components"] = [{
        "type": "MobileCrane",
        "rotatPart": base, "minRotatePart": -125, "maxRotatePart": 125,
        "bigPart": boom, "bigPartMin": -65, "bigPartMax": -5,
        "innerPart": boom + "/InnerBoom", "minInnerPart": 0.5, "maxOutInnerPart": 5.5,
        "rope": rope, "hookPos": rope + "/HookPos", "hook": L + "/Hook",
        "ropeExtensionMinValue": 1.7, "ropeExtensionMaxValue": 40,  # 0.5 m to 12 m
    }]
    return c


def build():
    """Three kits, each lifted (one objective) and built into its cage (another); no time limit."""
    kits = [kit(n + 1, polar(yaw, radius, KIT_HEIGHT), yaw) for n, (yaw, radius) in enumerate(KITS)]
    sites = [site(n + 1, polar(yaw, radius, 0.02), yaw) for n, (yaw, radius) in enumerate(SITES)]
    objectives = kit_objectives("Set kit %d down on its yellow square", "Cage %d stands! Now lift kit %d", "All three cages stand!")
    hook = crane_hook(L, polar(-10, 8, 3))
    camera = crane_camera(L, [0, 9, -13], [0, 0.5, 0], [CRANE_AT[0], 12, CRANE_AT[2] - 16])
    # From beyond the cages, looking back at them and the crane.
    closing, show_closing = closing_shot(L, [CRANE_AT[0] + 15, 7, CRANE_AT[2] + 4], [40, -90, 0])
    objectives[-1]["onObjectiveComplete"] = show_closing
    return obj(L, [{
        "type": "MissionAI", "activePercent": True, "isCarControlActive": False,
        "onStartStatement": "Lower the hook onto the kit with the green arrow",
        "onStart": [call("Truck", "GameObject", "SetActive", False),
                    call("Main Camera", "GameObject", "SetActive", False),
                    call("Canvas/HUD/Steering", "GameObject", "SetActive", False)],
        "missionObjectives": objectives,
    }], [
        crane(),
        hook,
        obj("Kits", [], kits),
        obj("Sites", [], sites),
        camera,
        closing,
        controls(),
        motor_hum(["StateRotatPart", "BigPart", "InnerPart", "Rope"]),
    ], active=False)
