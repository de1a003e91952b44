"""Level 5, the lion is out: the lion roams the meadow beside the road; the truck drives up to it to
catch it, then parks in the bay. Against the clock."""
from gamescene.common import *
from gamescene.zoo import animal, path

SPAWN = [0, 0.05, 0]
TIME_LIMIT = 150


def build():
    L = "Level5"
    lion = L + "/Lion"
    anim = {"ref": lion, "component": "Animator"}
    m5 = lambda op: call(L, "Mission5AI", op, anim)
    # The lion's round on the far meadow to the left of the road: it runs, leaps, runs on, walks a
    # stretch and breaks into a run again at the start of its round.
    round_ = [[-30, 0, 40], [-42, 0, 48], [-48, 0, 62], [-38, 0, 74], [-26, 0, 68], [-22, 0, 52]]
    catch_zone = obj("CatchZone", [
        {"type": "BoxCollider", "isTrigger": True, "size": [3.2, 2.4, 3.6], "center": [0, 1.2, 0]},
        {"type": "RigidBody", "kinematic": True, "gravity": False},
        {"type": "OnTriggerAction", "useTag": True, "otherTags": ["Player"], "On_Trigger": [
            m5("LionCaptured"),
            call(lion + "/CatchZone", "GameObject", "SetActive", False),
            call(L, "MissionAI", "MissionDone")]},
    ])
    return obj(L, [
        {"type": "MissionAI", "activePercent": True, "isCarControlActive": True,
         "onStartStatement": "The lion is out on the meadow to the left! Drive up to it to catch it",
         "onStart": [call("Canvas/HUD/TimerBG", "GameObject", "SetActive", True), gm("Timer", TIME_LIMIT)],
         "missionObjectives": [
             {"objectiveBriefing": "Lion caught! Park the truck in the marked bay",
              "onObjectiveComplete": [call(L + "/ParkSpot", "GameObject", "SetActive", True)]},
             {"objectiveBriefing": "Well done, the lion is safe", "onObjectiveComplete": []},
         ]},
        {"type": "Mission5AI"},
    ], [
        path("LionPath", round_),
        animal("Lion", "Lion", L + "/LionPath", round_[0], speed=3, start="Run", events=[
            (0, [m5("LionRun")]), (1, [m5("LionJump")]), (2, [m5("LionRun")]), (4, [m5("LionWalk")]),
        ], children=[catch_zone]),
        park_spot(L, [4, 0, 44], [0, 0, 0]),
    ], active=False)
