"""Level 14, Clear the road: the barrier breaker rams the five side barriers left along the road's
right lane, each one broken an objective, against a 90 s clock, while traffic comes the other way
on the left lane: cars turn in from the side street by the zoo gate and leave behind the player."""
from gamescene.common import *
from gamescene.zoo import path

SPAWN = [40, 0.05, -30]  # the truck waits out of view, clear of the breaker

L = "Level14"
TIME_LIMIT = 90
# All on the right lane, from its middle to the road's edge, so the breaker weaves on its own side.
BARRIERS = [(1.4, 14), (2.6, 26), (1.3, 38), (2.7, 50), (1.6, 62)]
LANE_X = -2  # the oncoming lane's middle
STREET_Z = 77  # the side street the traffic turns in from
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
    ], position=[1.8, 0.4, 0], tag="Player")  # on its wheels: dropped onto its box it can stick


def vehicle(name, file, colour, half_length, speed=10):
    """A car of the traffic, inactive until the generator sends it: it drives the route once, is put
    back at its start and switched off at the end. It stops while the breaker or another car stands
    in the few metres ahead of it and drives on when the way is clear; its body is solid."""
    me = L + "/Traffic/" + name
    spin = lambda wheel: {"name": wheel, "components": [{"type": "WheelMover", "turnSpeed": 12, "X": True}]}
    width = 1.8 if file == "Car" else 2.5
    o = obj(name, [
        {"type": "RigidBody", "kinematic": True, "gravity": False},
        {"type": "PathFollower", "path": L + "/Route", "speed": speed, "loopType": "Once",
         "events": [{"waypoint": len(ROUTE) - 1, "calls": [call(me, "PathFollower", "StartMove"),
                                                          call(me, "GameObject", "SetActive", False)]}]},
    ], [
        {"name": "Body", "components": [{"type": "MeshRenderer", "materials": [mat(colour)]}] if colour else [],
         "children": [spin(w) for w in ("WheelFL", "WheelFR", "WheelRL", "WheelRR")]},
        obj("Hull", [{"type": "BoxCollider", "size": [width, 1.4, 2 * half_length],
                      "center": [0, 1.0, 0]}], tag="Traffic"),
        obj("Brakes", [{"type": "RigidBody", "kinematic": True, "gravity": False},
                       {"type": "BoxCollider", "isTrigger": True, "size": [width + 0.4, 2, 6],
                        "center": [0, 1, half_length + 3.3]},
                       {"type": "OnTriggerAction", "useTag": True, "otherTags": ["Player", "Traffic"],
                        "On_Trigger": [call(me, "PathFollower", "Pause")],
                        "On_Trigger_Exit": [call(me, "PathFollower", "Resume")]}]),
    ], position=ROUTE[0], active=False)
    o["model"] = "models/%s.glb" % file
    return o


# From far along the side street, round the corner by the zoo gate and down the left lane to behind
# the start, out of sight.
ROUTE = [[-44, 0, STREET_Z], [-6, 0, STREET_Z], [-3, 0, STREET_Z - 1.5], [LANE_X, 0, STREET_Z - 4.5],
         [LANE_X, 0, -45]]


def traffic():
    # One speed for all, so that none catches up with the one ahead unless the breaker holds it up.
    cars = [vehicle("Car0", "Car", [0.2, 0.45, 0.9, 1], 2), vehicle("Car1", "Car", [0.9, 0.8, 0.2, 1], 2),
            vehicle("Car2", "Car", [0.3, 0.7, 0.4, 1], 2), vehicle("Bus0", "Bus", None, 4.5)]
    # The generator sends each listed entry once: the four cars listed over and over keep the traffic
    # coming for the whole clock, one car at least every 4 s.
    sends = [L + "/Traffic/" + c["name"] for c in cars] * 6
    street = box("SideStreet", [44, 0.02, 6], [0.3, 0.3, 0.32, 1], [-26, 0.012, STREET_Z], collider=False)
    street["components"][0]["castShadows"] = False
    return [street, path("Route", ROUTE),
            obj("Traffic", [{"type": "TrafficGenerator", "timeToActiveNewCar": 4, "cars": sends}], cars)]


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
        *traffic(),
        obj("Cam", [{"type": "Camera", "main": True, "follow": L + "/Breaker", "followOffset": [0, 5, -11],
                     "followLookOffset": [0, 1.5, 0]}], position=[0, 5, -11]),
    ], active=False)
