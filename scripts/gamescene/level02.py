"""Level 2 (for now a truck level): a foreman's briefing in person, then a gate and the bay."""
from gamescene.common import *

SPAWN = [0, 0.05, 12]


def build():
    """A foreman's briefing in person, then a gate and the parking bay; no time limit."""
    L = "Level2"
    D = L + "/Dialogue"
    person = lambda who, spot, box_path, lines: {
        "personTransform": {"ref": who, "component": "Transform"},
        "newLocationOfPerson": {"ref": spot, "component": "Transform"},
        "dialougeBoxBG": {"ref": box_path, "component": "Image"},
        "dialougeBox": {"ref": box_path + "/Text", "component": "Text"},
        "dialouges": lines,
    }
    dialogue = obj("Dialogue", [
        {"type": "Canvas", "sortingOrder": 1},
        {"type": "DialougeSystem3D",
         "person1": person(L + "/Foreman", L + "/ForemanSpot", D + "/Box1",
                           ["Morning! The zoo needs its first truck of fence posts.",
                            "Take the truck through the gate by the road."]),
         "person2": person(L + "/Driver", L + "/DriverSpot", D + "/Box2",
                           ["Through the gate, then?", "Got it. I will park it in the bay."]),
         "contBtn": D + "/Continue"},
    ], [
        obj("Box1", [rect(560, 100), image([0.95, 0.9, 0.75, 0.95], raycastTarget=False)],
            [obj("Text", [rect(540, 90), text("", 26, [0.1, 0.1, 0.1, 1])])], position=[-330, 125, 0],
            active=False),
        obj("Box2", [rect(560, 100), image([0.8, 0.9, 1.0, 0.95], raycastTarget=False)],
            [obj("Text", [rect(540, 90), text("", 26, [0.1, 0.1, 0.1, 1])])], position=[330, 125, 0],
            active=False),
        button("Continue", "Continue", [480, -300, 0], [call(D, "DialougeSystem3D", "Continue")], w=200,
               color=GREEN, active=False),
    ])

    def character(name, color, position):
        # The figure's feet are at its origin; the person's object stands a metre up.
        return obj(name, [], [model("Model", "Visitor", [0, -1, 0], {"Body": color})], position=position)

    return obj(L, [{
        "type": "MissionAI", "activePercent": True, "isCarControlActive": True,
        "onStartStatement": "Listen to the foreman",
        "missionObjectives": [
            {"objectiveBriefing": "Drive through the gate by the road",
             "onObjectiveComplete": [call(L + "/Gate1", "GameObject", "SetActive", True)]},
            {"objectiveBriefing": "Park the truck in the marked bay",
             "onObjectiveComplete": [call(L + "/Gate1", "GameObject", "SetActive", False),
                                     call(L + "/ParkSpot", "GameObject", "SetActive", True)]},
            {"objectiveBriefing": "Well parked!", "onObjectiveComplete": []},
        ],
    }], [
        character("Foreman", [0.95, 0.55, 0.1, 1], [9, 1, 26]),
        character("Driver", [0.2, 0.35, 0.8, 1], [-9, 1, 26]),
        obj("ForemanSpot", [], position=[4, 1, 18], euler=[0, 250, 0]),
        obj("DriverSpot", [], position=[-4, 1, 18], euler=[0, 110, 0]),
        dialogue,
        # Off the road to the left: a short swerve lines the truck up with the gate and the bay behind it.
        gate(L, "Gate1", [-5.5, 0, 37], [0, 348, 0], YELLOW, [call(L, "MissionAI", "MissionDone")], active=False),
        park_spot(L, [-10.7, 0, 61.5], [0, 348, 0]),
    ], active=False)
