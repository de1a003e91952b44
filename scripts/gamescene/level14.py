"""Level 14, Clear the road: the barrier breaker rams the five barriers left on the main road, now on
one side and now on the other, each one broken an objective, against the clock, while traffic
crosses the road on the side street between the third and the fourth: the cars stop for nothing
but what stands in the street before them, so the driver waits for a gap or is held up."""
from gamescene.common import *
from gamescene.roads import route
from gamescene.zoo import path

SPAWN = [40, 0.05, -30]  # the truck waits out of view, clear of the breaker

L = "Level14"
TIME_LIMIT = 65
# Each lane in turn, so the breaker weaves from one side of the road to the other.
BARRIERS = [(2.4, -22), (-2.4, -4), (2.4, 16), (-2.4, 44), (2.4, 62), (-22, 78.4, 90)]
STREET_Z = 34  # the side street the traffic crosses the road on
# The breaker's way: a zig-zag over the barriers, across the side street and into the west street.
ROUTE = [(1.8, -36), (1.8, -30), (2.4, -22), (0, -13), (-2.4, -4), (0, 6), (2.4, 16), (1, 26), (-1, 38),
         (-2.4, 44), (0, 53), (2.4, 62), (1.5, 70), (-3, 76.2), (-12, 77.6), (-22, 78.2), (-32, 77.4)]
WEST_Z = 77  # the street west by the zoo gate, where the last barrier stands
STRIPES = [[0.85, 0.2, 0.15, 1], [0.95, 0.95, 0.92, 1]]

# Pieces a broken barrier leaves by the road (the breaker throws copies of them beside it).
TEMPLATES = {"BarrierChunk%d" % i: obj("BarrierChunk%d" % i, [], [
    box("Piece", [0.7 - 0.15 * i, 0.25, 0.35], STRIPES[i % 2], [0, -0.35, 0], euler=[0, 35 * i + 10, 12 * i],
        collider=False)]) for i in range(3)}


def barrier(i, x, z, yaw=0):
    stripes = [box("Stripe%d" % k, [0.5, 0.8, 0.42], STRIPES[k % 2], [-1.0 + 0.5 * k, 0, 0], collider=False)
               for k in range(5)]
    legs = [box("Leg%d" % k, [0.15, 0.5, 0.5], [0.25, 0.25, 0.27, 1], [x_, -0.4, 0], collider=False)
            for k, x_ in enumerate([-1.0, 1.0])]
    return obj("Barrier%d" % i, [{"type": "BoxCollider", "isTrigger": True, "size": [2.6, 1.4, 0.8]}],
               stripes + legs, position=[x, 0.6, z], euler=[0, yaw, 0] if yaw else None, tag="Barrier")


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
    ], position=[1.8, 0.4, ROUTE[0][1]], tag="Player")  # on its wheels: dropped onto its box it can stick


def vehicle(name, file, colour, half_length, speed=10):
    """A car of the traffic, inactive until the generator sends it: it drives the route once, is put
    back at its start and switched off at the end. It stops while the breaker or another car stands
    in the few metres ahead of it and drives on when the way is clear; its body is solid."""
    me = L + "/Traffic/" + name
    spin = lambda wheel: {"name": wheel, "components": [{"type": "WheelMover", "turnSpeed": 12, "X": True}]}
    width = 1.8 if file == "Car" else 2.5
    o = obj(name, [
        {"type": "RigidBody", "kinematic": True, "gravity": False},
        {"type": "PathFollower", "path": L + "/TrafficRoute", "speed": speed, "loopType": "Once",
         "events": [{"waypoint": len(TRAFFIC) - 1, "calls": [call(me, "PathFollower", "StartMove"),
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
    ], position=TRAFFIC[0], active=False)
    o["model"] = "models/%s.glb" % file
    return o


# Along the side street from the west, across the main road and on to the east, out of sight.
TRAFFIC = [[-60, 0, STREET_Z], [60, 0, STREET_Z]]


def traffic():
    # One speed for all, so that none catches up with the one ahead unless the breaker holds it up.
    cars = [vehicle("Car0", "Car", [0.2, 0.45, 0.9, 1], 2), vehicle("Car1", "Car", [0.9, 0.8, 0.2, 1], 2),
            vehicle("Car2", "Car", [0.3, 0.7, 0.4, 1], 2), vehicle("Bus0", "Bus", None, 4.5)]
    # The generator sends each listed entry once: the four cars listed over and over keep the traffic
    # coming for the whole clock, one car at least every 4 s.
    sends = [L + "/Traffic/" + c["name"] for c in cars] * 6
    street = box("SideStreet", [120, 0.02, 6], [0.3, 0.3, 0.32, 1], [0, 0.012, STREET_Z], collider=False)
    street["components"][0]["castShadows"] = False
    west = box("WestStreet", [40, 0.02, 6], [0.3, 0.3, 0.32, 1], [-24, 0.012, WEST_Z], collider=False)
    west["components"][0]["castShadows"] = False
    return [street, west, path("TrafficRoute", TRAFFIC),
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
        obj("Barriers", [], [barrier(i, *b) for i, b in enumerate(BARRIERS)]),
        route(ROUTE),
        breaker(),
        *traffic(),
        obj("Cam", [{"type": "Camera", "main": True, "follow": L + "/Breaker", "followOffset": [0, 5, -11],
                     "followLookOffset": [0, 1.5, 0]}], position=[0, 5, -11]),
    ], active=False)
