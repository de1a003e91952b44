"""Level 10, the brick well: six bricks dragged one at a time from the tray onto the well, each
laying a course of the well's wall; the cement goes on after the first, third and fifth."""
import math

from gamescene.common import *

# No vehicle here: the truck waits out of view.
SPAWN = [0, 0.05, -6]

L = "Level10"
# The well stands on the meadow right of the road, past the keepers' building.
WELL = [40.2, 0, 61]      # the well's centre
TRAY = [35.4, 0.5, 60]    # the centre the offered bricks circle round
BRICK = [0.7, 0.26, 0.34]  # a brick of the tray
PIECE = [0.5, 0.2, 0.26]   # a brick of the wall
RING = 1.05               # radius of the wall's bricks
PER_COURSE = 10
COURSE = 0.22             # height of one course
BRICK_RED = [0.72, 0.3, 0.2, 1]
CEMENT = [0.68, 0.68, 0.66, 1]


def course(n):
    """The markers of course n: hidden bricks round the well, every other course turned half a
    brick. The first is the template the brick copies."""
    markers = []
    for i in range(PER_COURSE):
        a = 2 * math.pi * (i + (0.5 if n % 2 else 0)) / PER_COURSE
        markers.append(obj("M%d" % i, [{"type": "MeshRenderer", "shape": "box", "size": PIECE,
                                         "materials": [mat([0.72 - 0.03 * (i % 3), 0.3, 0.2, 1])]}],
                           position=[round(RING * math.sin(a), 3), 0.1 + COURSE * n, round(RING * math.cos(a), 3)],
                           euler=[0, round(math.degrees(a), 2), 0], active=False))
    return obj("Course%d" % (n + 1), [], markers)


def cement(n):
    """Cement stage n: mortar laid along the top of course 2n + 1, and its loose heap by the well."""
    pads = []
    for i in range(PER_COURSE):
        a = 2 * math.pi * (i + (0.5 if (2 * n) % 2 else 0)) / PER_COURSE
        pads.append(obj("Pad%d" % i, [{"type": "MeshRenderer", "shape": "box", "size": [0.56, 0.04, 0.3],
                                       "materials": [mat(CEMENT)]}],
                        position=[round(RING * math.sin(a), 3), 0, round(RING * math.cos(a), 3)],
                        euler=[0, round(math.degrees(a), 2), 0]))
    ring = obj("Cement%d" % (n + 1), [], pads, position=[0, 0.1 + COURSE * (2 * n) + 0.12, 0], active=False)
    heap = obj("Heap%d" % (n + 1), [{"type": "MeshRenderer", "shape": "cone", "size": [0.9, 0.55, 0.9],
                                     "materials": [mat([0.6, 0.6, 0.58, 1])]}],
               position=[2.2, 0.27, -0.6 + 0.9 * n])
    return ring, heap


def brick(n):
    """A brick on the tray: it circles the tray's centre, is dragged by the finger, and builds
    course n when it lands on the well. Only the offered one has its collider on, and the yellow
    arrow over it while it waits."""
    a = 2 * math.pi * n / 6
    name = "Brick%d" % (n + 1)
    arrow = obj("Ready", [], [
        box("Stem", [0.16, 0.6, 0.16], YELLOW, [0, 0.95, 0], collider=False),
        box("Head", [0.46, 0.2, 0.46], YELLOW, [0, 0.55, 0], euler=[0, 45, 0], collider=False),
    ], active=n == 0)
    return obj(name, [
        {"type": "MeshRenderer", "shape": "box", "size": BRICK, "materials": [mat(BRICK_RED)]},
        {"type": "BoxCollider", "size": [BRICK[0] * 1.3, 0.6, BRICK[2] * 2], "enabled": n == 0},
        {"type": "RigidBody", "gravity": False, "kinematic": True},
        {"type": "WellConstruction", "otherParent": "%s/Well/Course%d" % (L, n + 1), "timeToAdd": 0.12},
        {"type": "Planet", "Speed": 25, "RotationSpeed": 0},
        {"type": "DragControl"},
        {"type": "TweenAnimation", "sequential": True, "steps": [
            {"kind": "Scale", "to": [1.35, 1.35, 1.35], "duration": 0.25},
            {"kind": "Scale", "to": [1, 1, 1], "duration": 0.3}]},
        {"type": "OfferedMark", "mark": "%s/Tray/%s/Ready" % (L, name)},
    ], [arrow], position=[round(1.4 * math.sin(a), 3), 0.18, round(1.4 * math.cos(a), 3)], tag="Brick")


def build():
    """An objective per brick as it lands, and one for the finished well; no time limit."""
    rings, heaps = zip(*[cement(n) for n in range(3)])
    well = obj("Well", [], [
        obj("Base", [{"type": "MeshRenderer", "shape": "cylinder", "size": [2.8, 0.1, 2.8], "castShadows": False,
                      "materials": [mat([0.45, 0.45, 0.47, 1])]}], position=[0, 0.05, 0]),
        obj("Water", [{"type": "MeshRenderer", "shape": "cylinder", "size": [1.7, 0.02, 1.7], "castShadows": False,
                       "materials": [mat([0.2, 0.45, 0.75, 1])]}], position=[0, 0.11, 0]),
        *[course(n) for n in range(6)],
        *rings,
    ], position=WELL)
    target = obj("Target", [
        {"type": "MeshRenderer", "shape": "cylinder", "size": [2.3, 0.04, 2.3], "castShadows": False,
         "materials": [mat([0.98, 0.85, 0.3, 1])]},
        {"type": "BoxCollider", "size": [2.4, 2.0, 2.4], "center": [0, 0.5, 0], "isTrigger": True},
        {"type": "RigidBody", "gravity": False, "kinematic": True},
        # Ahead of the target, which retags the brick: each accepted brick is one step of the bar.
        {"type": "OnTriggerAction", "useTag": True, "otherTags": ["Brick"],
         "On_Trigger": [call(L, "MissionAI", "MissionDone")]},
        {"type": "Vortex", "draggeAble": ["%s/Tray/Brick%d" % (L, n + 1) for n in range(6)],
         "cementFull": ["%s/Well/Cement%d" % (L, n + 1) for n in range(3)],
         "cementParts": ["%s/Heaps/Heap%d" % (L, n + 1) for n in range(3)],
         "handPointer": L + "/Hand"},
    ], position=[WELL[0], 1.45, WELL[2]])
    hand = obj("Hand", [], [
        box("Shaft", [0.18, 0.7, 0.18], GREEN, [0, 0.45, 0], collider=False),
        box("Tip", [0.4, 0.2, 0.4], GREEN, [0, 0, 0], euler=[0, 45, 0], collider=False),
    ], position=[WELL[0], 2.3, WELL[2]])
    camera = obj("Camera", [{"type": "Camera", "main": True, "fieldOfView": 50}, {"type": "WideView", "aspect": 1.2}],
                 position=[WELL[0] - 2.2, 8.5, WELL[2] - 8.5], euler=[42, 0, 0])
    return obj(L, [{
        "type": "MissionAI", "activePercent": True, "isCarControlActive": False,
        "onStartStatement": "Drag the bricks one by one onto the well",
        "onStart": [call("Truck", "GameObject", "SetActive", False),
                    call("Main Camera", "GameObject", "SetActive", False),
                    call("Canvas/HUD/Steering", "GameObject", "SetActive", False)],
        "missionObjectives": [{"objectiveBriefing": ("Course %d is going down: then the next brick" % (n + 1)) if n < 5
                               else "The last course: the well is nearly done", "onObjectiveComplete": []}
                              for n in range(6)] + [{"objectiveBriefing": "The well is finished!", "onObjectiveComplete": []}],
    }], [
        well,
        obj("Heaps", [], list(heaps), position=WELL),
        obj("Tray", [{"type": "MeshRenderer", "shape": "cylinder", "size": [3.6, 0.1, 3.6], "castShadows": False,
                      "materials": [mat([0.6, 0.45, 0.28, 1])]}], [brick(n) for n in range(6)], position=TRAY),
        target,
        hand,
        camera,
    ], active=False)
