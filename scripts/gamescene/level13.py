"""Level 13, the playground: the player drags the bat, the board, the golf club and the weight
onto their own places: let go on its own outline, a piece is placed; let go on another's, it
slides back. (A press anywhere while a piece stands just before its own place snaps it in too.)"""
from gamescene.common import *

SPAWN = [40, 0.05, -30]  # the truck waits out of view

CX = -50  # the playground lies on the meadow far left of the road, past the pavilion
SLOT_Z = 66
START_Z = 59
# name, size, colour, slot x, start x. No object starts in line with a place (along +z), so
# nothing snaps before it has been dragged.
THINGS = [
    ("Bat", [0.3, 0.3, 1.6], [0.75, 0.5, 0.25, 1], -4.5, 3.0),
    ("Board", [1.6, 0.2, 0.6], [0.2, 0.6, 0.9, 1], -1.5, -6.0),
    ("Golf", [0.5, 0.5, 0.5], [0.95, 0.95, 0.95, 1], 1.5, -3.0),
    ("Weight", [1.2, 0.5, 0.5], [0.25, 0.25, 0.28, 1], 4.5, 0.2),
]
GROW = 1.15  # a slot is a little larger than its object: the snap grows it with a bounce


def sandpit():
    """The playground's sand, edged with low timber boards, a bench at its side."""
    mid = SLOT_Z - 4
    sand = flat("Sand", [16, 14], "Sand", [4, 3.5], [CX, 0.0, mid])
    wood = [0.55, 0.38, 0.22, 1]
    edges = [box("EdgeN", [16.6, 0.25, 0.3], wood, [CX, 0.12, mid + 7.15], collider=False),
             box("EdgeS", [16.6, 0.25, 0.3], wood, [CX, 0.12, mid - 7.15], collider=False),
             box("EdgeW", [0.3, 0.25, 14], wood, [CX - 8.15, 0.12, mid], collider=False),
             box("EdgeE", [0.3, 0.25, 14], wood, [CX + 8.15, 0.12, mid], collider=False)]
    bench = obj("Bench", [], [box("Seat", [3, 0.12, 0.7], wood, [0, 0.5, 0], collider=False),
                              box("Back", [3, 0.6, 0.1], wood, [0, 0.85, 0.32], collider=False),
                              box("LegL", [0.12, 0.5, 0.6], [0.25, 0.25, 0.28, 1], [-1.3, 0.25, 0], collider=False),
                              box("LegR", [0.12, 0.5, 0.6], [0.25, 0.25, 0.28, 1], [1.3, 0.25, 0], collider=False)],
                position=[CX + 9.6, 0, mid + 2], euler=[0, 90, 0])
    return obj("Sandpit", [], [sand] + edges + [bench])


def build():
    L = "Level13"
    cam = {"ref": L + "/Camera", "component": "Camera"}
    things, slots, markers = [], [], []
    for i, (name, size, colour, slot_x, start_x) in enumerate(THINGS):
        thing = box(name, size, colour, [CX + start_x, size[1] / 2, START_Z])
        thing["components"] += [{"type": "DragControl",
                                 "onEndDrag": [call("%s/Things/%s" % (L, name), "OwnSlot", "Dropped")]},
                                {"type": "DragAndPlace", "camera": cam,
                                 "parentObj": {"ref": L + "/Markers", "component": "Transform"}},
                                {"type": "OwnSlot", "slot": "%s/Slots/Slot%d" % (L, i + 1)}]
        things.append(thing)
        slot_size = [s * GROW for s in size]
        ghost = [colour[0], colour[1], colour[2], 0.45]
        slot = box("Slot%d" % (i + 1), slot_size, ghost, [CX + slot_x, slot_size[1] / 2, SLOT_Z])
        slot["tag"] = "Floor"
        slots.append(slot)
        markers.append(box("_Object%d" % (i + 1), [2.6, 0.03, 2.6], YELLOW, [CX + slot_x, 0.02, SLOT_Z],
                           collider=False))
        markers[-1]["active"] = False
    # A fifth marker that no object names; it stays hidden.
    markers.append(obj("_Object5", [], position=[CX, 0.02, SLOT_Z + 4], active=False))
    briefings = ["One in place, three to go", "Two in place, two to go", "Three in place, one to go",
                 "The playground is ready!"]
    return obj(L, [
        {"type": "MissionAI", "activePercent": True, "isCarControlActive": False,
         "onStartStatement": "Drag each thing onto the outline of its own shape",
         "onStart": [call("Main Camera", "GameObject", "SetActive", False),
                     call("Canvas/HUD/Steering", "GameObject", "SetActive", False)],
         "missionObjectives": [{"objectiveBriefing": b, "onObjectiveComplete": []} for b in briefings]},
    ], [
        obj("Camera", [{"type": "Camera", "main": True}, {"type": "WideView", "aspect": 1.0}], position=[CX, 11, SLOT_Z - 13],
            euler=[55, 0, 0]),
        sandpit(),
        obj("Markers", [], markers),
        obj("Slots", [], slots),
        obj("Things", [], things),
    ], active=False)
