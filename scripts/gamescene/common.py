"""Building blocks of the game scene: objects, UI, the HUD and panels, models, gates and bays."""

WHITE = [1, 1, 1, 1]
DARK = [0.08, 0.1, 0.13, 0.82]
YELLOW = [0.98, 0.74, 0.16, 1]
BLUE = [0.2, 0.55, 0.95, 1]
GREEN = [0.3, 0.8, 0.35, 1]
RED = [0.85, 0.25, 0.2, 1]


def obj(name, components=(), children=(), position=None, euler=None, scale=None, active=True, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = position
    if euler is not None:
        o["euler"] = euler
    if scale is not None:
        o["scale"] = scale
    o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def call(target, component, op, arg=None):
    c = {"target": target, "component": component, "call": op}
    if arg is not None:
        c["arg"] = arg
    return c


# ---- UI helpers ----

def rect(w, h, **kw):
    r = {"type": "UIRect", "size": [w, h]}
    r.update(kw)
    return r


def image(color, **kw):
    i = {"type": "Image", "color": color}
    i.update(kw)
    return i


def text(value, size=28, color=WHITE, align="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "align": align}


def label(value, w, h, size=28, color=WHITE, position=None):
    return obj("Label", [rect(w, h), text(value, size, color)], position=position)


def button(name, caption, position, on_click, w=220, h=64, color=BLUE, size=28, active=True):
    return obj(name, [rect(w, h), image(color), {"type": "Button", "onClick": on_click}],
               [label(caption, w, h, size)], position=position, active=active)


def panel(name, children, active=False, color=DARK):
    return obj(name, [rect(0, 0, stretch=True), image(color)], children, active=active)


def reward_button(path, caption, kind, position):
    """A button offering a rewarded video; the ad mediator shows its Child while one is ready."""
    name = path.rsplit("/", 1)[1]
    return obj(name, [rect(320, 64), {"type": "RewardButton", "myRewardType": kind,
                                      "child": {"ref": path + "/Child"}}], [
        obj("Child", [rect(320, 64), image(YELLOW), {"type": "Button", "onClick": [
            call(path, "RewardButton", "btnOnClick")]}],
            [label(caption, 320, 64, 26, DARK)], active=False),
    ], position=position)


GM = "Managers"


def gm(op, arg=None):
    return call(GM, "GameManager", op, arg)


def hud():
    steering = obj("Steering", [rect(0, 0, stretch=True),
                                {"type": "SteeringModePanel", "wheel": "Canvas/HUD/Steering/Wheel",
                                 "arrows": "Canvas/HUD/Steering/Arrows", "tilt": "Canvas/HUD/Steering/Tilt"}], [
        obj("Wheel", [rect(220, 220), image([0.2, 0.2, 0.22, 0.85]), {"type": "SteeringWheel"}],
            [obj("Mark", [rect(24, 60), image(YELLOW, raycastTarget=False)], position=[0, 80, 0])],
            position=[-480, -210, 0]),
        obj("Arrows", [rect(0, 0, stretch=True)], [
            obj("Left", [rect(130, 130), image([0.2, 0.2, 0.22, 0.85]),
                         {"type": "ScreenAxisButton", "axisName": "Horizontal", "axisValue": -1}],
                [label("<", 130, 130, 60)], position=[-540, -240, 0]),
            obj("Right", [rect(130, 130), image([0.2, 0.2, 0.22, 0.85]),
                          {"type": "ScreenAxisButton", "axisName": "Horizontal", "axisValue": 1}],
                [label(">", 130, 130, 60)], position=[-390, -240, 0]),
        ], active=False),
        obj("Tilt", [rect(0, 0, stretch=True)], [
            obj("Hint", [rect(300, 40), text("Tilt to steer", 24)], position=[-460, -300, 0])], active=False),
        obj("Accelerate", [rect(140, 140), image([0.2, 0.6, 0.25, 0.9]),
                           {"type": "ScreenAxisButton", "axisName": "Vertical", "axisValue": 1}],
            [label("GO", 140, 140, 36)], position=[540, -220, 0]),
        obj("Brake", [rect(140, 140), image([0.7, 0.2, 0.2, 0.9]),
                      {"type": "ScreenAxisButton", "axisName": "Vertical", "axisValue": -1}],
            [label("BACK", 140, 140, 30)], position=[380, -250, 0]),
    ])
    return obj("HUD", [rect(0, 0, stretch=True)], [
        steering,
        obj("Briefing", [rect(820, 96), image(DARK, raycastTarget=False)],
            [obj("Text", [rect(800, 88), text("", 30)])], position=[0, 230, 0], active=False),
        obj("Progress", [rect(420, 44)], [
            obj("Back", [rect(420, 44), image([0.15, 0.15, 0.18, 0.9], raycastTarget=False)]),
            obj("Fill", [rect(410, 34), image(GREEN, fillAmount=0, raycastTarget=False)]),
            obj("Text", [rect(410, 40), text("", 26)]),
        ], position=[0, 320, 0]),
        obj("TimerBG", [rect(170, 64), image(RED, raycastTarget=False)],
            [obj("Text", [rect(160, 60), text("", 34)])], position=[545, 310, 0], active=False),
        button("PauseButton", "II", [-590, 315, 0], [gm("btn_pause")], w=70, h=70, color=DARK),
        button("HelpButton", "?", [-505, 315, 0], [gm("HelpBtn")], w=70, h=70, color=DARK),
        button("SettingButton", "Controls", [-375, 315, 0], [gm("Setting")], w=160, h=70, color=DARK,
               size=24, active=False),
    ])


def canvas():
    return obj("Canvas", [{"type": "Canvas", "sortingOrder": 0}], [
        hud(),
        panel("Pause", [
            obj("Title", [rect(600, 90), text("Paused", 64, YELLOW)], position=[0, 170, 0]),
            button("Resume", "Resume", [0, 40, 0], [gm("btn_resume")]),
            button("Replay", "Replay", [0, -50, 0], [gm("btn_resume"), gm("btn_Replay")]),
            button("MainMenu", "Main menu", [0, -140, 0], [gm("btn_MainMenu")]),
        ]),
        obj("ControlPanel", [rect(640, 300), image(DARK)], [
            obj("Title", [rect(600, 60), text("Choose how to steer", 32, YELLOW)], position=[0, 100, 0]),
            button("Wheel", "Wheel", [-210, -20, 0], [gm("Steering")], w=180),
            button("Arrows", "Arrows", [0, -20, 0], [gm("Arrows")], w=180),
            button("Tilt", "Tilt", [210, -20, 0], [gm("MobileMotion")], w=180),
        ], position=[0, 750, 0]),
        panel("LevelComplete", [
            obj("Title", [rect(800, 100), text("Level Complete!", 64, YELLOW)], position=[0, 170, 0]),
            button("Next", "Next", [0, 40, 0], [gm("btn_Next")], color=GREEN),
            button("Replay", "Replay", [0, -50, 0], [gm("btn_Replay")]),
            button("MainMenu", "Main menu", [0, -140, 0], [gm("btn_MainMenu")]),
            reward_button("Canvas/LevelComplete/DoubleCoins", "Double coins (video)", "DOUBLECOINS", [0, -240, 0]),
        ]),
        panel("GameOver", [
            obj("Title", [rect(800, 100), text("Time is up!", 64, RED)], position=[0, 170, 0]),
            button("Replay", "Replay", [0, 20, 0], [gm("btn_Replay")]),
            button("MainMenu", "Main menu", [0, -70, 0], [gm("btn_MainMenu")]),
            reward_button("Canvas/GameOver/Continue", "Continue (video)", "CONTINUE", [0, -170, 0]),
        ]),
        # Drawn last, over everything; it never takes presses, even while it is dark.
        obj("Fade", [rect(0, 0, stretch=True), image([0, 0, 0, 1], raycastTarget=False)]),
    ])


# ---- 3D helpers ----

def mat(color):
    return {"color": color}


def box(name, size, color, position, euler=None, collider=True, children=()):
    comps = [{"type": "MeshRenderer", "shape": "box", "materials": [mat(color)]}]
    if collider:
        comps.append({"type": "BoxCollider"})
    return obj(name, comps, children, position=position, euler=euler, scale=size)


def model(name, file, position=None, colours=None, euler=None):
    """An object holding content/models/FILE.glb; `colours` recolours named top-level nodes."""
    o = obj(name, position=position, euler=euler)
    o["model"] = "models/%s.glb" % file
    if colours:
        o["children"] = [{"name": node, "components": [{"type": "MeshRenderer", "materials": [mat(c)]}]}
                         for node, c in colours.items()]
    return o


def scenery():
    """Trees, light poles and the zoo's buildings along the road; nothing to collide with."""
    trees = [model("Tree%d" % i, "Tree", [side * (9 + (i % 3) * 3), 0, -5 + i * 11])
             for i, side in enumerate([1, -1] * 5)]
    poles = [model("Pole%d" % i, "LightPole", [side * 4.6, 0, 10 + i * 20], euler=[0, 90 * side, 0])
             for i, side in enumerate([1, -1, 1, -1])]
    return obj("Scenery", [], trees + poles + [
        model("ZooGate", "ZooGate", [0, 0, 82]),
        model("Building", "Building", [18, 0, 60], euler=[0, 270, 0]),
    ])


def gate(level, name, position, euler, color, on_pass, active=True):
    """A frame of two posts and a beam with a trigger between them that the truck drives through."""
    return obj(name, [
        {"type": "BoxCollider", "size": [5, 3, 1.2], "center": [0, 1.5, 0]},
        {"type": "RigidBody", "useGravity": False},
        {"type": "OnTriggerAction", "useTag": True, "otherTags": ["Player"], "On_Trigger": on_pass},
    ], [
        box("PostL", [0.4, 3.4, 0.4], color, [-2.9, 1.7, 0]),
        box("PostR", [0.4, 3.4, 0.4], color, [2.9, 1.7, 0]),
        box("Beam", [6.2, 0.4, 0.4], color, [0, 3.6, 0], collider=False),
    ], position=position, euler=euler, active=active)


def park_spot(level, position, euler, active=False):
    """A marked bay: entering it puts the truck on the mark, holds it for 2 s and finishes the objective."""
    path = level + "/ParkSpot"
    return obj("ParkSpot", [
        {"type": "BoxCollider", "size": [3.6, 1, 6], "center": [0, 1, 0]},
        {"type": "RigidBody", "useGravity": False},
        {"type": "OnTriggerAction", "useTag": True, "otherTags": ["Player"], "otherTransformForParking": "Truck",
         "On_Trigger": [call(path, "OnTriggerAction", "Parking", path + "/Mark"),
                        call(level, "MissionAI", "MissionDone")]},
    ], [
        obj("Mark", [], position=[0, 0.65, 0]),
        box("LineL", [0.2, 0.02, 6], WHITE, [-1.8, 0.01, 0], collider=False),
        box("LineR", [0.2, 0.02, 6], WHITE, [1.8, 0.01, 0], collider=False),
        box("LineBack", [3.8, 0.02, 0.2], WHITE, [0, 0.01, 3], collider=False),
        box("Pad", [3.4, 0.01, 5.8], [0.95, 0.85, 0.2, 1], [0, 0.005, 0], collider=False),
    ], position=position, euler=euler, active=active)


def truck():
    return obj("Truck", [
        {"type": "RigidBody", "mass": 1200, "drag": 0.05, "angularDrag": 0.5},
        {"type": "BoxCollider", "size": [2.2, 1.2, 4.6], "center": [0, 0.6, 0]},
        {"type": "VehicleController"},
    ], [
        model("Model", "PalletTruck", [0, 0, -0.2]),
        pallet_load(),
    ], position=[0, 0.05, 0], tag="Player")


def pallet_load():
    """Fence parts on a pallet on the truck's forks, off until a fence level switches it on; its
    trigger builds the fence sites it touches."""
    parts = [model("Part%d" % i, "FencePart", [0, 0.12 + i * 0.16, 0], euler=[90, 0, 0]) for i in range(3)]
    for p in parts:
        p["scale"] = [0.45, 0.45, 0.45]
    return obj("Pallet", [
        {"type": "BoxCollider", "isTrigger": True, "size": [1.6, 1.4, 1.6], "center": [0, 0.7, 0]},
        {"type": "PlacingPalet", "placingPrefab": {"template": "FencePart"}},
    ], [box("Board", [1.2, 0.12, 1.2], [0.55, 0.38, 0.2, 1], [0, 0.06, 0], collider=False)] + parts,
        position=[0, 0.45, 3.1], active=False)




# The levels of the zoo's story, by number (the briefing titles).
TITLES = {
    1: "Fence the first enclosure", 2: "The first cage", 3: "Dig the pond", 4: "New arrivals",
    5: "The lion is out", 6: "Fences, two rounds", 7: "Asphalt, lion about", 8: "Spread the asphalt",
    9: "Paint the road, set the lights", 10: "The brick well", 11: "The tower crane",
    12: "Paint the pavilion floor", 13: "The playground", 14: "Clear the road", 15: "Opening day",
}

STANDIN_SPAWN = [0, 0.05, 0]


def standin(n):
    """A level whose own machines and work are not built yet: its title, a gate and the parking
    bay, so that the chain of levels can be played through."""
    L = "Level%d" % n
    side = -1 if n % 2 else 1
    return obj(L, [{
        "type": "MissionAI", "activePercent": True, "isCarControlActive": True,
        "onStartStatement": "%s: drive through the gate" % TITLES[n],
        "onStart": [call(L + "/Gate1", "GameObject", "SetActive", True)],
        "missionObjectives": [
            {"objectiveBriefing": "Park the truck in the marked bay",
             "onObjectiveComplete": [call(L + "/Gate1", "GameObject", "SetActive", False),
                                     call(L + "/ParkSpot", "GameObject", "SetActive", True)]},
            {"objectiveBriefing": "Well parked!", "onObjectiveComplete": []},
        ],
    }], [
        gate(L, "Gate1", [side * 1.5, 0, 30], [0, 0, 0], YELLOW, [call(L, "MissionAI", "MissionDone")], active=False),
        park_spot(L, [side * 1.5, 0, 55], [0, 0, 0]),
    ], active=False)
