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


def reward_button(path, caption, kind, position, taker=None):
    """A button offering a rewarded video; the ad mediator shows its Child while one is ready.
    `taker` names the component beside it that gives the reward once the video was watched."""
    from gamescene import ui
    name = path.rsplit("/", 1)[1]
    return obj(name, [rect(340, 72), {"type": "RewardButton", "myRewardType": kind,
                                      "child": {"ref": path + "/Child"}}] + ([{"type": taker}] if taker else []), [
        ui.button("Child", caption, [0, 0, 0], [call(path, "RewardButton", "btnOnClick")], w=340, h=72,
                  color=ui.YELLOW, size=26, glyph="play", text_color=ui.INK, active=False),
    ], position=position)


GM = "Managers"


def gm(op, arg=None):
    return call(GM, "GameManager", op, arg)


def hud():
    """The HUD over the 3D view, laid out in the screen's safe area: pause, help and the steering
    choice in the upper left corner, progress and briefing at the top, the timer in the upper
    right, the steering controls in the lower left and the pedals in the lower right."""
    from gamescene import ui
    pad = [0.1, 0.13, 0.2, 0.8]

    def pedal(name, glyph, caption, color, axis_value, position, size=150):
        return obj(name, [ui.rect(size, size, **ui.at("bottom-right")),
                          ui.shape(color, size * 0.3, shadow=10, gradient=0.16),
                          {"type": "ScreenAxisButton", "axisName": "Vertical", "axisValue": axis_value}],
                   [ui.icon_obj("Icon", glyph, size, size * 0.6, 62, position=[0, 16, 0]),
                    ui.label(caption, size, 40, 24, position=[0, -46, 0])], position=position)

    def arrow(name, glyph, value, position):
        return obj(name, [ui.rect(140, 140, **ui.at("bottom-left")), ui.shape(pad, 40, shadow=10, gradient=0.12),
                          {"type": "ScreenAxisButton", "axisName": "Horizontal", "axisValue": value}],
                   [ui.icon_obj("Icon", glyph, 140, 140, 64)], position=position)

    steering = obj("Steering", [rect(0, 0, stretch=True),
                                {"type": "SteeringModePanel", "wheel": "Canvas/HUD/Steering/Wheel",
                                 "arrows": "Canvas/HUD/Steering/Arrows", "tilt": "Canvas/HUD/Steering/Tilt",
                                 "noTiltSensor": "Canvas/HUD/Steering/NoTiltSensor"}], [
        # A wheel: dark rim, lighter ring, hub and spokes; the yellow mark shows the turn.
        obj("Wheel", [ui.rect(236, 236, **ui.at("bottom-left")), ui.shape([0.07, 0.09, 0.13, 0.9], 118),
                      {"type": "SteeringWheel"}], [
            obj("Mark", [rect(26, 44), ui.shape(YELLOW, 10, raycastTarget=False)], position=[0, 94, 0]),
            obj("Ring", [rect(176, 176), ui.shape([0.32, 0.36, 0.44, 1], 88, gradient=0.2, raycastTarget=False)]),
            obj("Inner", [rect(136, 136), ui.shape([0.07, 0.09, 0.13, 1], 68, raycastTarget=False)]),
            obj("SpokeH", [rect(150, 22), ui.shape([0.32, 0.36, 0.44, 1], 11, raycastTarget=False)]),
            obj("SpokeV", [rect(22, 70), ui.shape([0.32, 0.36, 0.44, 1], 11, raycastTarget=False)],
                position=[0, -38, 0]),
            obj("Hub", [rect(64, 64), ui.shape([0.45, 0.5, 0.58, 1], 32, gradient=0.25, raycastTarget=False)]),
        ], position=[0, 0, 0]),
        obj("Arrows", [rect(0, 0, stretch=True)], [
            arrow("Left", "left", -1, [0, 0, 0]),
            arrow("Right", "right", 1, [160, 0, 0]),
        ], active=False),
        obj("Tilt", [rect(0, 0, stretch=True)], [
            obj("Hint", [ui.rect(320, 56, **ui.at("bottom-left")), ui.shape(pad, 22, raycastTarget=False)],
                [ui.icon_obj("Icon", "mobile", 50, 56, 34, position=[-125, 0, 0]),
                 ui.label("Tilt to steer", 250, 56, 24, position=[24, 0, 0])])], active=False),
        # Over the arrow buttons when Tilt is chosen on a device that cannot tell its tilt.
        obj("NoTiltSensor", [ui.rect(640, 56, **ui.at("bottom-left")), ui.shape(pad, 22, raycastTarget=False)],
            [ui.icon_obj("Icon", "mobile", 50, 56, 34, position=[-290, 0, 0]),
             ui.label("No tilt sensor on this device: using the buttons", 580, 56, 22, position=[22, 0, 0])],
            position=[0, 160, 0], active=False),
        pedal("Accelerate", "accelerate", "GO", [0.25, 0.68, 0.3, 0.92], 1, [0, 40, 0]),
        pedal("Brake", "brake", "BACK", [0.82, 0.26, 0.22, 0.92], -1, [-170, 0, 0], size=140),
    ])
    return obj("HUD", [rect(0, 0, stretch=True, safeArea=True)], [
        steering,
        # Between the buttons on the left and the timer, under the progress bar, above the levels' dialogues.
        obj("Briefing", [ui.rect(496, 92, **ui.at("top")), ui.shape(ui.PANEL, 26, shadow=14, raycastTarget=False)],
            [obj("Text", [rect(470, 86), ui.text("", 24, WHITE, title=True)])], position=[0, -64, 0], active=False),
        obj("Progress", [ui.rect(440, 46, **ui.at("top"))], [
            obj("Back", [rect(440, 46), ui.shape(ui.HUD_DARK, 23, raycastTarget=False)]),
            obj("Fill", [rect(428, 34), ui.shape(GREEN, 17, gradient=0.25, fill=0, raycastTarget=False)]),
            obj("Text", [rect(410, 40), ui.text("", 24, WHITE, title=True)]),
        ], position=[0, -8, 0]),
        obj("TimerBG", [ui.rect(190, 76, **ui.at("top-right")), ui.shape(RED, 24, shadow=10, gradient=0.15,
                                                                             raycastTarget=False)],
            [obj("Text", [rect(130, 70), ui.text("", 34, WHITE, title=True)], position=[24, 0, 0]),
             ui.icon_obj("Icon", "clock", 50, 70, 36, position=[-62, 0, 0])], active=False),
        ui.button("PauseButton", "", [0, 0, 0], [gm("btn_pause")], w=78, h=78, color=ui.HUD_DARK, glyph="pause",
                  size=40, place="top-left"),
        # Help shows the last briefing and, under it, the keys of the machines in use.
        ui.button("HelpButton", "", [90, 0, 0], [gm("HelpBtn"), call("Canvas/HUD/Keys", "KeyHelp", "Show")], w=78,
                  h=78, color=ui.HUD_DARK, glyph="help", size=40, place="top-left"),
        # Under the briefing, between the machines' buttons down the sides.
        obj("Keys", [ui.rect(660, 0, **ui.at("top")), {"type": "KeyHelp"}, {"type": "HudNotice", "seconds": 6}], [
            obj("Box", [ui.rect(660, 104), ui.shape(ui.PANEL, 22, shadow=10, raycastTarget=False)],
                [obj("Text", [rect(630, 96), ui.text("", 19, WHITE)])], active=False)], position=[0, -218, 0]),
        # What happened to the player's vehicle (put back on the road), apart from the briefing.
        obj("Notice", [ui.rect(420, 0, **ui.at("top")), {"type": "HudNotice"}], [
            obj("Box", [ui.rect(420, 60), ui.shape(ui.YELLOW, 22, shadow=10, raycastTarget=False)],
                [obj("Text", [rect(400, 54), ui.text("", 24, ui.INK, title=True)])], active=False)],
            position=[0, -316, 0]),
        ui.button("SettingButton", "Controls", [180, 0, 0], [gm("Setting")], w=190, h=78, color=ui.HUD_DARK,
                  size=26, glyph="controls", place="top-left", active=False),
        coins_counter(),
    ])


def coins_counter():
    """The player's coins (the LevelCoins on Canvas/Rewards fills it) in the upper right, under
    the timer's place."""
    from gamescene import ui
    return obj("Coins", [ui.rect(170, 54, **ui.at("top-right")), ui.shape(ui.HUD_DARK, 27, raycastTarget=False)], [
        obj("Coin", [rect(34, 34), ui.shape(YELLOW, 17, gradient=0.3, raycastTarget=False)], position=[-56, 0, 0]),
        obj("Mark", [rect(14, 14), ui.shape([0.8, 0.55, 0.08, 1], 7, raycastTarget=False)], position=[-56, 0, 0]),
        obj("Text", [rect(110, 50), ui.text("0", 28, WHITE, align="MiddleLeft", title=True)], position=[22, 0, 0]),
    ], position=[0, -86, 0])


def in_safe_area(children):
    """Lays a full-screen panel's parts out in the screen's safe area (clear of the banner's band),
    while the panel's own veil still covers the whole screen."""
    for c in children:
        c["components"][0]["safeArea"] = True
    return children


def layer(o, order):
    """Draws a UI object as a layer of its own, over the lower layers (the levels' controls draw at 1)."""
    o["components"].insert(1, {"type": "Canvas", "drawOrder": order})
    return o


# The end and pause panels draw over every level's own controls and dialogue boxes; the fade over all.
PANEL_LAYER = 5
FADE_LAYER = 9


def stars_row(name, size, gap, position):
    from gamescene import ui
    return obj(name, [rect(gap * 2 + size, size)],
               [ui.icon_obj("Star%d" % n, "star", size, size, int(size * 0.85), [0.3, 0.34, 0.42, 0.9],
                            position=[(n - 2) * gap, 0, 0]) for n in (1, 2, 3)], position=position)


def rewards():
    """The level's coins and record, counted when the level is completed (no drawing of their own)."""
    panel = "Canvas/LevelComplete"
    return obj("Rewards", [
        {"type": "LevelCoins", "hudText": {"ref": "Canvas/HUD/Coins/Text", "component": "Text"},
         "resultText": {"ref": panel + "/Coins", "component": "Text"}},
        {"type": "LevelRecord", "bestText": {"ref": panel + "/Best", "component": "Text"},
         "stars": [{"ref": panel + "/Stars/Star%d" % n, "component": "Text"} for n in (1, 2, 3)]},
    ])


def pivoted(o, pivot):
    o["components"][0]["pivot"] = pivot
    return o


def canvas():
    """The HUD and the game's panels: pause, control choice, level complete and game over."""
    from gamescene import ui

    def screen(name, heading, color, glyph, buttons, height=470, top=240, title_y=160):
        # A dimmed screen with a rounded box that fades in; the buttons stay the panel's own children.
        # It draws over the levels' own controls, its parts inside the safe area.
        return layer(ui.fading(panel(name, in_safe_area([
            ui.card("Box", 600, height, [], position=[0, top - height / 2, 0]),
            ui.icon_obj("Icon", glyph, 120, 100, 80, color, position=[0, top + 26, 0]),
            ui.title(heading, 800, 90, 60, color, position=[0, title_y, 0]),
        ] + buttons), color=ui.VEIL)), PANEL_LAYER)

    return obj("Canvas", [{"type": "Canvas", "drawOrder": 0}], [
        hud(),
        screen("Pause", "Paused", ui.YELLOW, "pause", [
            ui.button("Resume", "Resume", [0, 50, 0], [gm("btn_resume")], w=340, h=80, color=ui.GREEN, glyph="play"),
            ui.button("Replay", "Replay", [0, -45, 0], [gm("btn_resume"), gm("btn_Replay")], w=340, h=80,
                      color=BLUE, glyph="replay"),
            ui.button("MainMenu", "Main menu", [0, -140, 0], [gm("btn_MainMenu")], w=340, h=80, color=ui.GREY,
                      glyph="home"),
        ]),
        # It slides between 750 (closed) and 200 (open); its pivot hangs it below that point, clear
        # of the progress bar and the briefing. Those places are measured in a 1280x720 dock hung
        # from the top of the safe area, as the HUD is, so on a taller screen (portrait) the closed
        # panel stays above the top edge instead of showing in the upper half.
        layer(obj("ControlDock", [rect(1280, 720, safeArea=True, **ui.at("top"))], [
            pivoted(ui.card("ControlPanel", 660, 180, [
            ui.title("Choose how to steer", 600, 50, 32, position=[0, 52, 0]),
            ui.button("Wheel", "Wheel", [-210, -28, 0], [gm("Steering")], w=190, h=76, glyph="steer", size=26),
            ui.button("Arrows", "Arrows", [0, -28, 0], [gm("Arrows")], w=190, h=76, glyph="arrows", size=26),
            ui.button("Tilt", "Tilt", [210, -28, 0], [gm("MobileMotion")], w=190, h=76, glyph="mobile", size=26),
        ], position=[0, 750, 0]), [0.5, 1.1])]), PANEL_LAYER),
        screen("LevelComplete", "Level Complete!", ui.YELLOW, "trophy", [
            # Lit by the LevelRecord on Canvas/Rewards: one to three stars.
            stars_row("Stars", 44, 58, [0, 144, 0]),
            # Filled by the LevelResultText on Managers: the time taken, or that the zoo is finished.
            obj("Result", [rect(560, 34), ui.text("", 24, ui.MUTED, title=True)], position=[0, 104, 0]),
            # Filled by the LevelRecord and the LevelCoins: the best time, the coins earned.
            obj("Best", [rect(560, 30), ui.text("", 21, ui.MUTED, title=True)], position=[0, 72, 0]),
            obj("Coins", [rect(560, 34), ui.text("", 26, ui.YELLOW, title=True)], position=[0, 38, 0]),
            ui.button("Next", "Next", [0, -22, 0], [gm("btn_Next")], w=340, h=72, color=ui.GREEN, glyph="forward"),
            # In Next's place after the last level (shown by the LevelResultText).
            obj("Finale", [rect(420, 72), ui.shape(ui.YELLOW, 36, shadow=10, gradient=0.2, raycastTarget=False)], [
                ui.icon_obj("StarL", "star", 50, 72, 34, ui.INK, position=[-165, 0, 0]),
                ui.label("Zoo complete!", 300, 72, 32, ui.INK),
                ui.icon_obj("StarR", "star", 50, 72, 34, ui.INK, position=[165, 0, 0]),
            ], position=[0, -22, 0], active=False),
            ui.button("Replay", "Replay", [0, -104, 0], [gm("btn_Replay")], w=340, h=72, color=BLUE,
                      glyph="replay"),
            ui.button("MainMenu", "Main menu", [0, -186, 0], [gm("btn_MainMenu")], w=340, h=72, color=ui.GREY,
                      glyph="home"),
            # Under the box: while no video is ready it is hidden and leaves no gap in the box.
            reward_button("Canvas/LevelComplete/DoubleCoins", "Double coins (video)", "DOUBLECOINS", [0, -270, 0],
                          taker="DoubleCoinsReward"),
        ], height=462, top=240, title_y=200),
        screen("GameOver", "Time is up!", ui.RED, "clock", [
            ui.button("Replay", "Replay", [0, 40, 0], [gm("btn_Replay")], w=340, h=80, color=BLUE, glyph="replay"),
            ui.button("MainMenu", "Main menu", [0, -55, 0], [gm("btn_MainMenu")], w=340, h=80, color=ui.GREY,
                      glyph="home"),
            # After the video was watched to its end, the ContinueReward puts the player back in.
            reward_button("Canvas/GameOver/Continue", "Continue (video)", "CONTINUE", [0, -205, 0],
                          taker="ContinueReward"),
        ], height=390),
        rewards(),
        # Drawn last, over everything; it never takes presses, even while it is dark.
        layer(obj("Fade", [rect(0, 0, stretch=True), image([0, 0, 0, 1], raycastTarget=False)]), FADE_LAYER),
    ])


# ---- 3D helpers ----

def mat(color):
    return {"color": color}


# The plain colour of each ground texture, drawn instead of it when the settings leave ground
# textures out (render.groundTextures).
PLAIN = {"Grass": [0.42, 0.6, 0.3, 1], "Asphalt": [0.3, 0.3, 0.32, 1], "Gravel": [0.6, 0.58, 0.54, 1],
         "Dirt": [0.55, 0.43, 0.3, 1], "Sand": [0.76, 0.68, 0.51, 1]}


# Textures soft enough to be read unfiltered (the grass under most of the screen); the road's
# lines and the paths' stones need filtering to stay whole in the distance.
NEAREST = {"Grass"}


def textured(texture, tiles, color=(1, 1, 1, 1)):
    """A material drawing content/textures/TEXTURE.png `tiles` = [u, v] times across a face."""
    m = {"color": list(color), "texture": texture, "textureScale": list(tiles)}
    if texture in PLAIN:
        m["plainColor"] = PLAIN[texture]
    if texture in NEAREST:
        m["textureNearest"] = True
    return m


def crane_hook(level, position):
    """A crane's hook for a level with three kits: it picks the kits tagged "CageKit" under
    LEVEL/Kits and sets each building its cage under LEVEL/Sites going."""
    return obj("Hook", [
        {"type": "BoxCollider", "size": [0.6, 0.7, 0.6], "center": [0, 0.3, 0]},
        {"type": "RigidBody", "gravity": False, "kinematic": True},
        {"type": "HookPick", "tagsToBePicked": "CageKit",
         "objectsAnim": ["%s/Sites/Cage%d" % (level, n) for n in range(1, 4)],
         "pickAbles": ["%s/Kits/Cage%d" % (level, n) for n in range(1, 4)]},
    ], [model("Block", "HookBlock")], position=position)


def kit_objectives(set_down, built, all_built):
    """Two objectives per kit of three: set it down (SET_DOWN % n), then its building stands
    (BUILT % (n, n + 1)), the last one saying ALL_BUILT."""
    objectives = []
    for n in range(1, 4):
        objectives.append({"objectiveBriefing": set_down % n, "onObjectiveComplete": []})
        objectives.append({"objectiveBriefing": built % (n, n + 1) if n < 3 else all_built, "onObjectiveComplete": []})
    return objectives


def sky():
    """The sky and light round the 3D world: pale at the horizon, deeper blue overhead."""
    return obj("Sky", [{"type": "Atmosphere", "skyGradient": True, "skyColor": [0.55, 0.74, 0.92, 1],
                        "skyHorizonColor": [0.8, 0.88, 0.95, 1], "skyZenithColor": [0.3, 0.55, 0.88, 1],
                        "ambientColor": [0.45, 0.47, 0.52, 1]}])


def box(name, size, color, position, euler=None, collider=True, children=()):
    comps = [{"type": "MeshRenderer", "shape": "box", "materials": [mat(color)]}]
    if collider:
        comps.append({"type": "BoxCollider"})
    return obj(name, comps, children, position=position, euler=euler, scale=size)


# What each scenery model is solid as: a box (size, centre) on the model's own object, or for
# models with an opening (the zoo gate) boxes on collider-only children. A model not listed here
# (bushes, animals, machines with their own bodies) is walked or driven through.
SOLID = {
    "Tree": [([0.6, 4.6, 0.6], [0, 2.3, 0])],
    # Taller than the stone: a boulder the truck could climb on its wheels is still in the way.
    "Rock": [([1.9, 1.2, 1.5], [0.25, 0.6, 0.08])],
    "LightPole": [([0.4, 6, 0.4], [0, 3, 0])],
    "Building": [([8, 7, 6], [0, 3.5, 0])],
    "ZooGate": [([0.8, 4.8, 0.8], [2.4, 2.4, 0]), ([0.8, 4.8, 0.8], [-2.4, 2.4, 0]), ([6, 0.9, 0.9], [0, 4.4, 0])],
}


def solid(o, file):
    """Gives a scenery model its static colliders from SOLID (nothing when it has none)."""
    shapes = SOLID.get(file, [])
    if len(shapes) == 1:
        size, centre = shapes[0]
        o["components"].append({"type": "BoxCollider", "size": size, "center": centre})
    elif shapes:
        o.setdefault("children", []).extend(
            obj("Solid%d" % i, [{"type": "BoxCollider", "size": size, "center": centre}])
            for i, (size, centre) in enumerate(shapes))
    return o


def prop(name, file, position=None, euler=None, colours=None):
    """A piece of scenery standing in the world (a tree, a rock, a pole, a building, the gate): the
    model, solid as SOLID gives it. Loads that are carried or moved (poles on a truck's bed) are
    plain model()s, whose colliders would join the body that carries them."""
    return solid(model(name, file, position, colours=colours, euler=euler), file)


def model(name, file, position=None, colours=None, euler=None):
    """An object holding content/models/FILE.glb; `colours` recolours named top-level nodes."""
    o = obj(name, position=position, euler=euler)
    o["model"] = "models/%s.glb" % file
    if colours:
        o["children"] = [{"name": node, "components": [{"type": "MeshRenderer", "materials": [mat(c)]}]}
                         for node, c in colours.items()]
    return o


def scenery():
    """Trees, light poles and the zoo's buildings along the road: trees, poles, rocks, the gate
    and the building are solid (static boxes), the bushes and the paths are not."""
    trees = [prop("Tree%d" % i, "Tree", [side * (9 + (i % 3) * 3), 0, -5 + i * 11]) for i, side in enumerate([1, -1] * 5)]
    # The third stands past the car park's bay (z 51..61), clear of the way into it from the road.
    poles = [prop("Pole%d" % i, "LightPole", [side * 4.6, 0, z], euler=[0, 90 * side, 0])
             for i, (side, z) in enumerate([(1, 10), (-1, 30), (1, 64), (-1, 70)])]
    # Rocks and bushes share two meshes, so all of them cost two draws.
    rocks = [prop("Rock%d" % i, "Rock", p, euler=[0, a, 0]) for i, (p, a) in enumerate([
        ([-7.5, 0, 2], 20), ([8, 0, 24], 140), ([-13, 0, 40], 75), ([22, 0, 8], 200), ([-20, 0, 66], 310),
        ([11, 0, 88], 30)])]
    bushes = [model("Bush%d" % i, "Bush", p, euler=[0, a, 0]) for i, (p, a) in enumerate([
        ([-9.6, 0, 0.5], 0), ([10.5, 0, 17], 60), ([-12.5, 0, 28], 120), ([7.2, 0, 45], 200), ([-7.4, 0, 62], 250),
        ([13.5, 0, 70], 90), ([-4.5, 0, 86], 30), ([4.6, 0, 87], 160)])]
    return obj("Scenery", [], trees + poles + rocks + bushes + [
        prop("ZooGate", "ZooGate", [0, 0, 82]),
        prop("Building", "Building", [18, 0, 60], euler=[0, 270, 0]),
        # Paths into the zoo: gravel on through the gate, trodden dirt from the road to the building.
        flat("GatePath", [5, 22], "Gravel", [5 / 4, 22 / 4], [0, 0.01, 91]),
        flat("BuildingPath", [10, 2.6], "Dirt", [10 / 3, 2.6 / 3], [9, 0.008, 60]),
    ])


def flat(name, size, texture, tiles, position):
    """A patch of textured ground (a path) lying on the grass: no collider, no shadow."""
    return obj(name, [{"type": "MeshRenderer", "shape": "box", "castShadows": False,
                       "materials": [textured(texture, tiles)]}], position=position, scale=[size[0], 0.02, size[1]])


def gate(level, name, position, euler, color, on_pass, active=True):
    """A frame of two posts and a beam with a trigger between them that the truck drives through.
    The posts are solid; the frame's body is kinematic, so a vehicle that hits a post stops
    against it instead of shoving the gate away."""
    return obj(name, [
        {"type": "BoxCollider", "size": [5, 3, 1.2], "center": [0, 1.5, 0]},
        {"type": "RigidBody", "gravity": False, "kinematic": True},
        {"type": "OnTriggerAction", "useTag": True, "otherTags": ["Player"], "On_Trigger": on_pass},
    ], [
        box("PostL", [0.4, 3.4, 0.4], color, [-2.9, 1.7, 0]),
        box("PostR", [0.4, 3.4, 0.4], color, [2.9, 1.7, 0]),
        box("Beam", [6.2, 0.4, 0.4], color, [0, 3.6, 0], collider=False),
    ], position=position, euler=euler, active=active)


def park_spot(level, position, euler, active=False, vehicle="Truck", length=6):
    """A marked bay: entering it puts the vehicle (the truck unless told) on the mark, holds it for 2 s
    and finishes the objective; `length` in metres fits the bay to a longer vehicle."""
    path = level + "/ParkSpot"
    back = length / 2 if length % 2 else length // 2  # whole numbers stay whole in the scene file
    return obj("ParkSpot", [
        {"type": "BoxCollider", "size": [3.6, 1, length], "center": [0, 1, 0]},
        {"type": "RigidBody", "gravity": False},
        {"type": "OnTriggerAction", "useTag": True, "otherTags": ["Player"], "otherTransformForParking": vehicle,
         "On_Trigger": [call(path, "OnTriggerAction", "Parking", path + "/Mark"),
                        call(level, "MissionAI", "MissionDone")]},
    ], [
        obj("Mark", [], position=[0, 0.65, 0]),
        box("LineL", [0.2, 0.02, length], WHITE, [-1.8, 0.01, 0], collider=False),
        box("LineR", [0.2, 0.02, length], WHITE, [1.8, 0.01, 0], collider=False),
        box("LineBack", [3.8, 0.02, 0.2], WHITE, [0, 0.01, back], collider=False),
        box("Pad", [3.4, 0.01, length - 0.2], [0.95, 0.85, 0.2, 1], [0, 0.005, 0], collider=False),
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
