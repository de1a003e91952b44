"""Level 4, new arrivals: the keeper meets the driver, the truck brings the giraffe and the hippo up
the main road past the machines parked on it, through the zoo gate and along the track to their
enclosure beyond it, in through its narrow gate and into its unloading bay; once they are let out
they walk their rounds, stopping to rest, and the level ends when the hippo has swum across its
pond. A camera over the enclosure watches them settle in."""
from gamescene.common import *
from gamescene import ui
import math

from gamescene.roads import cones, parked, route
from gamescene.zoo import animal, path

SPAWN = [0, 0.05, 4]

# The truck's way: round the parked digger and the cones on the main road, through the zoo gate,
# along the gravel path and the track west to the enclosure's gate and its bay.
ROUTE = [(0, 4), (0, 20), (-1.8, 32), (-1.8, 41), (0.4, 48), (2.0, 56), (0.5, 64), (0, 76), (0, 86), (0, 92),
         (-3, 96.5), (-10, 97), (-17, 97), (-21, 97)]


def fence(name, start, end, color=[0.55, 0.4, 0.25, 1]):
    """A rail between two ground points, solid: the truck comes in by the gate only."""
    (x0, z0), (x1, z1) = start, end
    length = ((x1 - x0) ** 2 + (z1 - z0) ** 2) ** 0.5

    yaw = math.degrees(math.atan2(x1 - x0, z1 - z0))
    return box(name, [0.15, 0.9, length], color, [(x0 + x1) / 2, 0.45, (z0 + z1) / 2], euler=[0, yaw, 0])


def speech_box(name, speaker, color, position):
    """A rounded speech box, the speaker's name on a tab at its top left; DialougeSystem3D types
    the line into its Text and shows it while that person speaks."""
    return obj(name, [rect(560, 110), ui.shape(color, 24, shadow=14, gradient=0.06, raycastTarget=False)], [
        obj("Text", [rect(520, 80), ui.text("", 26, ui.INK, title=True)], position=[0, -6, 0]),
        obj("Speaker", [rect(150, 34), ui.shape(ui.PANEL, 17, raycastTarget=False)],
            [ui.label(speaker, 150, 34, 20, ui.WHITE)], position=[-190, 55, 0]),
    ], position=position, active=False)


def build():
    L = "Level4"
    D = L + "/Dialogue"
    person = lambda who, spot, box_path, lines: {
        "personTransform": {"ref": who, "component": "Transform"},
        "newLocationOfPerson": {"ref": spot, "component": "Transform"},
        "dialougeBoxBG": {"ref": box_path, "component": "Image"},
        "dialougeBox": {"ref": box_path + "/Text", "component": "Text"},
        "dialouges": lines,
    }
    dialogue = obj("Dialogue", [
        {"type": "Canvas", "drawOrder": 1},
        {"type": "DialougeSystem3D",
         "person1": person(L + "/Keeper", L + "/KeeperSpot", D + "/Box1",
                           ["The new animals are here! A giraffe and a hippo.",
                            "Bring them through the gate to their enclosure."]),
         "person2": person(L + "/Driver", L + "/DriverSpot", D + "/Box2",
                           ["They are loaded on the truck.", "On my way to the enclosure!"]),
         "contBtn": D + "/Continue"},
    ], [
        speech_box("Box1", "Keeper", [1.0, 0.95, 0.84, 0.97], [-330, 125, 0]),
        speech_box("Box2", "Driver", [0.88, 0.94, 1.0, 0.97], [330, 125, 0]),
        # Bottom centre, between the wheel and the pedals.
        ui.button("Continue", "Continue", [0, 24, 0], [call(D, "DialougeSystem3D", "Continue")], w=240,
                  color=ui.GREEN, glyph="play", active=False, place="bottom"),
    ])

    def character(name, color, position):
        return obj(name, [], [model("Model", "Visitor", [0, -1, 0], {"Body": color})], position=position)

    # The enclosure beyond the zoo gate, west of the gravel path, with the pond in its far half; its
    # gate is in its east side, facing the track from the path.
    ex, ez = -26, 97
    corners = [(ex + 9, ez + 2.9), (ex + 9, ez + 9), (ex - 9, ez + 9), (ex - 9, ez - 9), (ex + 9, ez - 9),
               (ex + 9, ez - 2.9)]  # round from the gate's north post to its south one
    rails = [fence("Rail%d" % i, corners[i], corners[i + 1]) for i in range(len(corners) - 1)]
    A = L + "/Enclosure/Animals/"
    # The level's script switches an animal's animator; the animal's own path calls it at the pond's
    # edges and at its resting spots, where it stands a while before walking on.
    cd = lambda who, op: call(L, "Mission4AI", op, {"ref": A + who, "component": "Animator"})

    def rest(who, seconds):
        """Stands the animal still and idle for `seconds`, then walks it on along its path."""
        return obj("Rest", [{"type": "TweenAnimation", "steps": [
            {"kind": "LocalMove", "to": [0, 0, 0], "relative": True, "duration": seconds, "ease": "Linear"}],
            "onComplete": [cd(who, "CDWalk"), call(A + who, "PathFollower", "Resume")]}])

    halt = lambda who: [cd(who, "CDIdle"), call(A + who, "PathFollower", "Pause"),
                        call(A + who + "/Rest", "TweenAnimation", "Play")]
    # Both are let out once the truck stands in its bay inside the gate, the hippo by the truck's side
    # and the giraffe at its nose. The giraffe walks a round through the north of the enclosure,
    # stopping twice to look about; the hippo goes down into the pond, swims its length, climbs out
    # (which ends the level: they have settled in) and rests on the bank before its next round.
    giraffe_round = [[ex + 6, 0, ez + 2.5], [ex + 7.5, 0, ez + 6.5], [ex + 3, 0, ez + 8], [ex, 0, ez + 7.8],
                     [ex + 5, 0, ez + 4.5]]
    sunk = -0.35  # the hippo's depth in the water: only its back and head show
    hippo_round = [[ex + 3.5, 0, ez - 1.5], [ex + 2.5, 0, ez + 1.3], [ex + 1.5, sunk, ez + 3], [ex - 4, sunk, ez + 5],
                   [ex - 6.5, 0, ez + 7], [ex - 7, 0, ez - 1], [ex - 1, 0, ez - 3]]
    enclosure = obj("Enclosure", [], rails + [
        box("Pond", [9, 0.04, 5], [0.2, 0.45, 0.75, 1], [ex - 1, 0.02, ez + 4], collider=False),
        path("GiraffeRound", giraffe_round),
        path("HippoRound", hippo_round),
        obj("Animals", [], [
            animal("Giraffe", "Giraffe", L + "/Enclosure/GiraffeRound", giraffe_round[0], speed=1.6,
                   events=[(0, [cd("Giraffe", "CDWalk")]), (1, halt("Giraffe")), (3, halt("Giraffe"))],
                   children=[rest("Giraffe", 3)]),
            animal("Hippo", "Hippo", L + "/Enclosure/HippoRound", hippo_round[0], speed=1.5,
                   events=[(0, [cd("Hippo", "CDWalk")]), (1, [cd("Hippo", "CDSwim")]),
                           (4, [cd("Hippo", "CDWalk"), call(L, "MissionAI", "MissionDone")]), (5, halt("Hippo"))],
                   children=[rest("Hippo", 3)]),
        ], active=False),
    ])
    return obj(L, [{
        "type": "MissionAI", "activePercent": True, "isCarControlActive": True,
        "onStartStatement": "Listen to the keeper",
        "missionObjectives": [
            {"objectiveBriefing": "Drive the new animals through the zoo gate",
             "onObjectiveComplete": [call(L + "/Gate1", "GameObject", "SetActive", True)]},
            {"objectiveBriefing": "Now through the enclosure gate",
             "onObjectiveComplete": [call(L + "/Gate1", "GameObject", "SetActive", False),
                                     call(L + "/Gate2", "GameObject", "SetActive", True)]},
            {"objectiveBriefing": "Park in the unloading bay by the pond",
             "onObjectiveComplete": [call(L + "/Gate2", "GameObject", "SetActive", False),
                                     call(L + "/ParkSpot", "GameObject", "SetActive", True)]},
            {"objectiveBriefing": "The animals are home! Watch them settle in",
             "onObjectiveComplete": [call(L + "/Enclosure/Animals", "GameObject", "SetActive", True),
                                     call("Main Camera", "GameObject", "SetActive", False),
                                     call(L + "/EndCam", "GameObject", "SetActive", True)]},
            {"objectiveBriefing": "Well done! The new arrivals settle in", "onObjectiveComplete": []},
        ],
    }, {"type": "Mission4AI"}], [
        character("Keeper", [0.2, 0.6, 0.3, 1], [9, 1, 20]),
        character("Driver", [0.2, 0.35, 0.8, 1], [-9, 1, 20]),
        obj("KeeperSpot", [], position=[4, 1, 13], euler=[0, 250, 0]),
        obj("DriverSpot", [], position=[-4, 1, 13], euler=[0, 110, 0]),
        dialogue,
        gate(L, "Gate1", [0, 0, 76], [0, 0, 0], YELLOW, [call(L, "MissionAI", "MissionDone")], active=False),
        gate(L, "Gate2", [ex + 9, 0, ez], [0, 90, 0], YELLOW, [call(L, "MissionAI", "MissionDone")],
             active=False),
        enclosure,
        # Just inside the gate, facing into the enclosure.
        park_spot(L, [ex + 4, 0, ez], [0, -90, 0]),
        route(ROUTE),
        # The track from the gravel path to the enclosure's gate.
        flat("Track", [16, 5], "Dirt", [16 / 3, 5 / 3], [-9, 0.009, 97]),
        # Left on the main road: the digger on the right, a row of cones on the left.
        obj("Obstacles", [], [parked("Digger", "Excavator", 2.4, 41, 0, size=(2.6, 2.6, 5)),
                              cones("Cones", (-3.4, 56), (-0.6, 56), 4)]),
        # Once the animals are out: from beyond the enclosure's west side, looking over the pond and
        # the animals towards the truck in its bay.
        obj("EndCam", [{"type": "Camera", "main": True}], position=[ex - 15, 9, ez + 3],
            euler=[26, 90, 0], active=False),
    ], active=False)
