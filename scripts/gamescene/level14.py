"""Level 14, Clear the road: the barrier breaker rams the five side barriers left on the road;
each one broken is an objective, against a 90 s clock."""
from gamescene.common import *

SPAWN = [0, 0.05, 0]

L = "Level14"
TIME_LIMIT = 90
BARRIERS = [(-2, 14), (2, 26), (-2, 38), (2, 50), (-2, 62)]
STRIPES = [[0.85, 0.2, 0.15, 1], [0.95, 0.95, 0.92, 1]]

# Pieces a broken barrier leaves by the road (the breaker throws copies of them beside it).
TEMPLATES = {"BarrierChunk%d" % i: obj("BarrierChunk%d" % i, [], [
    box("Piece", [0.7 - 0.15 * i, 0.25, 0.35], STRIPES[i % 2], [0, -0.35, 0], euler=[0, 35 * i + 10, 12 * i],
        collider=False)]) for i in range(3)}


def barrier(i, x, z):
    stripes = [box("Stripe%d" % k, [0.5, 0.8, 0.42], STRIPES[k % 2], [-1.0 + 0.5 * k, 0, 0], collider=False)
               for k in range(5)]
    legs = [box("Leg%d" % k, [0.15, 0.5, 0.5], [0.25, 0.25, 0.27, 1], [x_, -0.4, 0], collider=False)
            for k, x_ in enumerate([-1.0, 1.0])]
    return obj("Barrier%d" % i, [{"type": "BoxCollider", "isTrigger": True, "size": [2.6, 1.4, 0.8]}],
               stripes + legs, position=[x, 0.6, z], tag="Barrier")


def breaker():
    return obj("Breaker", [
        {"type": "RigidBody", "mass": 1400, "drag": 0.05, "angularDrag": 0.5},
        {"type": "BoxCollider", "size": [2.2, 1.2, 4.6], "center": [0, 0.6, 0]},
        {"type": "VehicleController", "maxSpeed": 30},
    ], [
        model("Model", "BarrierBreaker", [0, 0, -0.2]),
        obj("Ram", [{"type": "BoxCollider", "isTrigger": True, "size": [2.8, 1.4, 1.4], "center": [0, 0.7, 2.4]},
                    {"type": "Particles", "burstCount": 40, "speed": 4, "color": [0.6, 0.55, 0.5, 1]},
                    {"type": "BreakingSideBarriers",
                     "particleEmmit": [call(L + "/Breaker/Ram", "Particles", "Play")],
                     "gb": [{"template": "BarrierChunk%d" % i} for i in range(3)]}]),
    ], position=[0, 0.05, 0], tag="Player")


def build():
    n = len(BARRIERS)
    objectives = [{"objectiveBriefing": "Barrier %d of %d cleared" % (k + 1, n), "onObjectiveComplete": []}
                  for k in range(n - 1)]
    objectives.append({"objectiveBriefing": "The road is clear!", "onObjectiveComplete": []})
    return obj(L, [{
        "type": "MissionAI", "activePercent": True, "isCarControlActive": True,
        "onStartStatement": "Clear the road: ram the red and white barriers",
        "onStart": [call("Truck", "GameObject", "SetActive", False),
                    call("Main Camera", "GameObject", "SetActive", False),
                    call("Canvas/HUD/TimerBG", "GameObject", "SetActive", True),
                    gm("Timer", TIME_LIMIT)],
        "missionObjectives": objectives,
    }], [
        obj("Barriers", [], [barrier(i, x, z) for i, (x, z) in enumerate(BARRIERS)]),
        breaker(),
        obj("Cam", [{"type": "Camera", "main": True, "follow": L + "/Breaker", "followOffset": [0, 5, -11],
                     "followLookOffset": [0, 1.5, 0]}], position=[0, 5, -11]),
    ], active=False)
