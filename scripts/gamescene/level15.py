"""Level 15, opening day: the visitors' bus comes up the main road, weaving past the cars parked on
it, waits for a gap in the traffic on the street before the zoo gate, crosses it, drives through
the gate and along the path to the car park, and the visitors waiting there walk up to it; the
first one at the bus opens the zoo."""
from gamescene.common import *
from gamescene.roads import cones, parked, route
from gamescene.zoo import path

SPAWN = [40, 0.05, -30]  # the truck waits out of view, clear of the bus
TIME_LIMIT = 75
STREET_Z = 71
# The bus's way: round the parked cars, up to the street, across it, through the zoo gate and
# along the path to the car park on its east side.
ROUTE = [(1.5, -30), (1.5, -16), (-1.6, -6), (-1.6, 0), (1.7, 10), (1.7, 32), (-1.6, 42), (-1.6, 50),
         (0, 60), (0, 79), (0, 88), (1, 95), (6, 99.6), (12, 100)]
L = "Level15"
BUS = L + "/Bus"


def car(name, colour, route):
    """A traffic car (inactive until the generator sends it) driving the street's loop, wheels turning."""
    spin = lambda wheel: {"name": wheel, "components": [{"type": "WheelMover", "turnSpeed": 12, "X": True}]}
    # Solid, and it stops for nothing: a bus in its way is pushed aside.
    o = obj(name, [{"type": "PathFollower", "path": route, "speed": 9, "loopType": "Loop"},
                   {"type": "RigidBody", "kinematic": True, "gravity": False}], [
        {"name": "Body", "components": [{"type": "MeshRenderer", "materials": [mat(colour)]}],
         "children": [spin(w) for w in ("WheelFL", "WheelFR", "WheelRL", "WheelRR")]},
        obj("Hull", [{"type": "BoxCollider", "size": [1.8, 1.4, 4], "center": [0, 1.0, 0]}], tag="Traffic"),
    ], position=[-90, 0, STREET_Z - 2], active=False)
    o["model"] = "models/Car.glb"
    return o


def visitor(name, colour, position, yaw):
    """A visitor who walks up to the bus once it comes within 11 m (pulling into the bay), and stands there."""
    o = obj(name, [
        {"type": "CharacterController", "height": 1.8, "radius": 0.3, "center": [0, 0.9, 0]},
        {"type": "AnimationClips", "clip": "models/Visitor.glb#Idle",
         "clips": ["models/Visitor.glb#Idle", "models/Visitor.glb#Walk"], "wrapMode": "Loop"},
        {"type": "PlayerFollower", "targetPlayer": BUS, "followRange": 11, "maxForwardSpeed": 0.22,
         "Idle": "models/Visitor.glb#Idle", "Walk": "models/Visitor.glb#Walk"},
    ], [{"name": "Body", "components": [{"type": "MeshRenderer", "materials": [mat(colour)]}]}],
        position=position, euler=[0, yaw, 0], tag="Visitor")
    o["model"] = "models/Visitor.glb"
    return o


def bus():
    """The player's vehicle of this level: the truck's controller on a longer, heavier body, its wheels
    under the model's wheels."""
    return obj("Bus", [
        {"type": "RigidBody", "mass": 3200, "drag": 0.05, "angularDrag": 0.8},
        {"type": "BoxCollider", "size": [2.5, 1.2, 7.0], "center": [0, 0.6, 0]},
        {"type": "VehicleController", "maxEngineForce": 14000, "maxBrakeForce": 45000, "maxSpeed": 40,
         "maxSteerAngle": 38},
        {"type": "SoundSource", "clip": "engine", "loop": True, "volume": 0.25},
        {"type": "EngineSound"},
    ], [
        model("Model", "Bus", [0, 0, 0]),
        # Switched on once the bus has parked: the first visitor to come up to it opens the zoo. It
        # goes with the bus, so visitors who stopped by it somewhere else are met by driving to them.
        obj("Welcome", [
            {"type": "RigidBody", "kinematic": True, "gravity": False},
            {"type": "BoxCollider", "isTrigger": True, "size": [6.6, 3, 11], "center": [0, 1.5, 0]},
            {"type": "OnTriggerAction", "useTag": True, "otherTags": ["Visitor"],
             "On_Trigger": [call(L, "MissionAI", "MissionDone")]},
            {"type": "SoundSource", "clip": "crowd", "playOnStart": True},  # the visitors cheer the bus in
        ], active=False),
    ], position=[ROUTE[0][0], 0.4, ROUTE[0][1]], tag="Player")  # on its wheels


def build():
    street = box("Street", [190, 0.02, 9], [0.3, 0.3, 0.32, 1], [0, 0.012, STREET_Z], collider=False)
    street["components"][0]["castShadows"] = False
    # Eastbound on the near lane, westbound on the far one, round the ends off the ground's edge.
    loop = path("StreetLoop", [[-92, 0, STREET_Z - 2], [92, 0, STREET_Z - 2], [92, 0, STREET_Z + 2],
                                [-92, 0, STREET_Z + 2]])
    cars = [car("Car%d" % i, c, L + "/StreetLoop")
            for i, c in enumerate([[0.2, 0.45, 0.9, 1], [0.9, 0.8, 0.2, 1], [0.85, 0.3, 0.3, 1]])]
    # They wait beside the car park, level with the bay, so they come up to the bus's side.
    visitors = [visitor("Visitor%d" % i, c, p, yaw) for i, (c, p, yaw) in enumerate([
        ([0.9, 0.3, 0.5, 1], [9.5, 0, 106], 160), ([0.3, 0.7, 0.4, 1], [13, 0, 108], 170),
        ([0.95, 0.6, 0.1, 1], [16.5, 0, 106.5], 190), ([0.4, 0.4, 0.9, 1], [12, 0, 110.5], 175)])]
    return obj(L, [{
        "type": "MissionAI", "activePercent": True, "isCarControlActive": True,
        "onStartStatement": "Opening day! Bring the first visitors through the zoo gate",
        "onStart": [call("Truck", "GameObject", "SetActive", False),
                    call("Main Camera", "GameObject", "SetActive", False),
                    call(L + "/Gate1", "GameObject", "SetActive", True),
                    call("Canvas/HUD/TimerBG", "GameObject", "SetActive", True), gm("Timer", TIME_LIMIT)],
        "missionObjectives": [
            {"objectiveBriefing": "Park at the car park, where the visitors are waiting",
             "onObjectiveComplete": [call(L + "/Gate1", "GameObject", "SetActive", False),
                                     call(L + "/ParkSpot", "GameObject", "SetActive", True)]},
            {"objectiveBriefing": "Here come the visitors! Wait for them at the bus",
             "onObjectiveComplete": [call(BUS + "/Welcome", "GameObject", "SetActive", True)]},
            {"objectiveBriefing": "The zoo is open. Welcome, visitors!",
             "onObjectiveComplete": [call(BUS + "/Welcome", "GameObject", "SetActive", False)]},
        ],
    }], [
        street,
        loop,
        obj("Traffic", [{"type": "TrafficGenerator", "timeToActiveNewCar": 4,
                         "cars": [L + "/Traffic/" + c["name"] for c in cars]}], cars),
        obj("Visitors", [], visitors),
        gate(L, "Gate1", [0, 0, 79], [0, 0, 0], YELLOW, [call(L, "MissionAI", "MissionDone")], active=False),
        park_spot(L, [12, 0, 100], [0, 90, 0], vehicle=BUS, length=10),
        route(ROUTE),
        flat("CarPark", [14, 8], "Gravel", [14 / 4, 8 / 4], [12, 0.008, 100]),
        # Cars parked along the main road for the opening, now on one side and now on the other.
        obj("Parked", [], [parked("Car%d" % i, "Car", x, z, 0, size=(1.9, 1.5, 4.2))
                           for i, (x, z) in enumerate([(2.4, -4), (-2.4, 30)])] +
            [cones("Cones", (-3.3, 14), (-0.3, 14), 3), cones("Cones2", (3.3, 46), (0.3, 46), 3)]),
        bus(),
        obj("Cam", [{"type": "Camera", "main": True, "follow": BUS, "followOffset": [0, 7, -16],
                     "followLookOffset": [0, 1.5, 2]}], position=[0, 7, -16]),
    ], active=False)
