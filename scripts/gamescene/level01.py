"""Level 1 (for now a drive against the clock): two gates, then the parking bay, in 120 s."""
from gamescene.common import *

SPAWN = [0, 0.05, 0]


def build():
    """Against the clock: two gates, then the parking bay, in 120 s."""
    L = "Level1"
    return obj(L, [{
        "type": "MissionAI", "activePercent": True, "isCarControlActive": True,
        "onStartStatement": "Drive through the yellow gate",
        "onStart": [call(L + "/Gate1", "GameObject", "SetActive", True),
                    call("Canvas/HUD/TimerBG", "GameObject", "SetActive", True),
                    gm("Timer", 120)],
        "missionObjectives": [
            {"objectiveBriefing": "Now the blue gate",
             "onObjectiveComplete": [call(L + "/Gate1", "GameObject", "SetActive", False),
                                     call(L + "/Gate2", "GameObject", "SetActive", True)]},
            {"objectiveBriefing": "Park the truck in the marked bay",
             "onObjectiveComplete": [call(L + "/Gate2", "GameObject", "SetActive", False),
                                     call(L + "/ParkSpot", "GameObject", "SetActive", True)]},
            {"objectiveBriefing": "Well parked!", "onObjectiveComplete": []},
        ],
    }], [
        gate(L, "Gate1", [0, 0, 25], [0, 0, 0], YELLOW, [call(L, "MissionAI", "MissionDone")], active=False),
        gate(L, "Gate2", [0, 0, 50], [0, 0, 0], BLUE, [call(L, "MissionAI", "MissionDone")], active=False),
        park_spot(L, [0, 0, 72], [0, 0, 0]),
    ], active=False)
