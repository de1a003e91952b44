"""Level 12, the pavilion floor: the player drags the brush across the floor, row by row; its tip
paints the tile it stands on, up to the grout line ahead, and the work bar completes the level
when the last tile is painted."""
from gamescene import ui
from gamescene.common import *

SPAWN = [40, 0.05, -30]  # the truck waits out of view

COLUMNS, ROWS = 10, 7
STEP = 1.3
FRONT_Z = 27  # z of the first row
CX = -30  # the pavilion stands on the meadow left of the road
BRUSH_REST = [CX - 8.5, 0.35, 24.5]
# The pavilion's floor is an octagon: the columns each row has, from the front.
ROW_SPANS = [(2, 7), (1, 8), (0, 9), (0, 9), (0, 9), (1, 8), (3, 6)]
GROUT = [0.42, 0.38, 0.34, 1]


def tile_at(c, r):
    return [CX + (c - (COLUMNS - 1) / 2) * STEP, 0.05, FRONT_Z + r * STEP]


def tile(c, r):
    """A floor tile. Its collider is only its far edge, so the brush paints the tile its tip is
    over; the grout line behind it stops the brush's ray there once the tile is painted."""
    shade = 0.86 if (r + c) % 2 else 0.78
    t = box("Tile%d_%d" % (r, c), [1.2, 0.1, 1.2], [shade, shade, shade * 1.02, 1], tile_at(c, r))
    t["tag"] = "Floor"
    t["components"][0]["castShadows"] = False
    t["components"][1].update({"size": [1, 1, 0.15], "center": [0, 0, 0.42]})
    return t


def grout(r):
    """The line between row R and the next, across the whole floor: not paint, it ends the ray."""
    return box("Grout%d" % r, [COLUMNS * STEP + 2, 0.1, 0.06], GROUT, [CX, 0.05, FRONT_Z + r * STEP + 0.65])


def build():
    L = "Level12"
    W = L + "/WorkCanvas"
    tiles = [tile(c, r) for r, (first, last) in enumerate(ROW_SPANS) for c in range(first, last + 1)]
    # One more child of the floor that is no tile: the brush's start counts one step of its own,
    # so with it the brush completes the level with the last tile (57 steps: its 99 % is the
    # 57th, and its first stays under the 2 % that hides the hint).
    tiles.append(obj("Doorstep", [], position=[CX, 0, FRONT_Z - 1.2]))
    brush = obj("Brush", [
        {"type": "BoxCollider", "size": [1.3, 0.7, 1.3]},
        {"type": "DragControl"},
        {"type": "PaintingBrush",
         "parentObject": {"ref": L + "/Floor", "component": "Transform"},
         "camTrackPad": "Canvas/HUD/Steering", "pointerHand": W + "/Hand"},
    ], [
        # The tip comes first: the painting ray starts there, in front of the brush's own collider.
        obj("Tip", [], position=[0, -0.3, 0.8]),
        box("Head", [1.2, 0.25, 0.35], [0.55, 0.35, 0.2, 1], [0, -0.15, 0.45], collider=False),
        box("Bristles", [1.15, 0.12, 0.3], [0.77, 0.61, 0.47, 1], [0, -0.3, 0.55], collider=False),
        box("Handle", [0.12, 0.12, 1.2], [0.9, 0.75, 0.3, 1], [0, 0.05, -0.2], euler=[-20, 0, 0], collider=False),
    ], position=BRUSH_REST)
    # Under the game's canvas, so that the result panel covers it when the floor is done.
    work_canvas = obj("WorkCanvas", [{"type": "Canvas", "drawOrder": -1}], [
        # Where the HUD's own bar stands, at the top of the safe area on any screen.
        obj("Bar", [rect(420, 44, safeArea=True, **ui.at("top")), {"type": "PaintProgress", "tiles": {"ref": L + "/Floor", "component": "Transform"},
                                    "text": {"ref": W + "/Bar/Text", "component": "Text"},
                                    "fill": {"ref": W + "/Bar/Fill", "component": "Image"}}], [
            obj("Back", [rect(420, 44), image([0.15, 0.15, 0.18, 0.9], raycastTarget=False, cornerRadius=22)]),
            obj("Fill", [rect(410, 34), image([0.77, 0.61, 0.47, 1], fill=0, raycastTarget=False)]),
            obj("Text", [rect(410, 40), text("", 26)]),
        ], position=[0, -8, 0]),
        obj("Hand", [rect(380, 64), image([0.1, 0.12, 0.2, 0.85], raycastTarget=False, cornerRadius=24, shadow=14)],
            [obj("Text", [rect(360, 56), dict(text("Drag the brush across each row", 24, YELLOW), font="Title")])],
            position=[-330, -120, 0]),
    ])
    floor_edge = box("Pavilion", [COLUMNS * STEP + 1.2, 0.04, ROWS * STEP + 1.2], [0.55, 0.5, 0.45, 1],
                     [CX, 0.0, FRONT_Z + (ROWS - 1) * STEP / 2], collider=False)
    posts = [box("Post%d" % i, [0.3, 3.2, 0.3], [0.9, 0.9, 0.88, 1],
                 [CX + x, 1.6, FRONT_Z + (ROWS - 1) * STEP + 1.0], collider=False)
             for i, x in enumerate([-7, -2.4, 2.4, 7])]
    return obj(L, [
        {"type": "MissionAI", "activePercent": False, "isCarControlActive": False,
         "onStartStatement": "Paint the pavilion floor: drag the brush across it, row by row",
         "onStart": [call("Main Camera", "GameObject", "SetActive", False)],
         "missionObjectives": []},
    ], [
        obj("Camera", [{"type": "Camera", "main": True}, {"type": "WideView", "aspect": 1.0}], position=[CX, 13, 18], euler=[55, 0, 0]),
        floor_edge,
        obj("Floor", [], tiles),
        obj("Grout", [], [grout(r) for r in range(ROWS)]),
        *posts,
        box("Roof", [COLUMNS * STEP + 2, 0.25, 2.4], [0.75, 0.3, 0.25, 1],
            [CX, 3.3, FRONT_Z + (ROWS - 1) * STEP + 1.2], collider=False),
        brush,
        work_canvas,
    ], active=False)
