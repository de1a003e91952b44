"""The driving levels' own ground: roads laid along a line of points, the level's "Route" (the
waypoints a player drives, in order, that bots follow and the rescue puts a vehicle back on), and
solid things to steer round: cones, posts, concrete blocks, rails and parked machines."""
import math

from gamescene.common import *

ORANGE = [0.95, 0.45, 0.1, 1]
CONCRETE = [0.68, 0.67, 0.63, 1]
WOOD = [0.55, 0.38, 0.2, 1]
JOINT = [0.3, 0.3, 0.32, 1]  # the asphalt's plain colour, for the squares where two stretches meet


def _yaw(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))


def _flat(o):
    o["components"][0]["castShadows"] = False
    return o


def road(name, points, width=7):
    """An asphalt road through the ground points [(x, z), ...]: one textured stretch between each two
    points and a plain square where two meet, so the bends have no gaps. Nothing to collide with."""
    parts = []
    for i in range(len(points) - 1):
        a, b = points[i], points[i + 1]
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        s = obj("Stretch%d" % i, [{"type": "MeshRenderer", "shape": "box", "castShadows": False,
                                   "materials": [textured("Asphalt", [1, round(length / 8, 3)])]}],
                position=[round((a[0] + b[0]) / 2, 3), 0.012, round((a[1] + b[1]) / 2, 3)],
                euler=[0, round(_yaw(a, b), 2), 0], scale=[width, 0.02, round(length, 3)])
        parts.append(s)
    for i in range(1, len(points) - 1):
        yaw = (_yaw(points[i - 1], points[i]) + _yaw(points[i], points[i + 1])) / 2
        parts.append(_flat(box("Joint%d" % i, [width, 0.02, width], JOINT, [points[i][0], 0.014, points[i][1]],
                               euler=[0, round(yaw, 2), 0], collider=False)))
    return obj(name, [], parts)


def route(points):
    """The level's "Route": its children are the waypoints in the order the player drives them."""
    return obj("Route", [], [obj("P%d" % i, [], position=[x, 0, z]) for i, (x, z) in enumerate(points)])


def cone(name, x, z):
    return box(name, [0.45, 0.75, 0.45], ORANGE, [x, 0.375, z])


def cones(name, start, end, n):
    """A row of `n` cones from `start` to `end` (ground points)."""
    return obj(name, [], [cone("Cone%d" % i, start[0] + (end[0] - start[0]) * i / max(n - 1, 1),
                               start[1] + (end[1] - start[1]) * i / max(n - 1, 1)) for i in range(n)])


def post(name, x, z, color=YELLOW):
    return box(name, [0.35, 1.3, 0.35], color, [x, 0.65, z])


def block(name, x, z, yaw=0, length=2.4, color=CONCRETE):
    """A concrete block across or beside a road: 0.8 m high, too high to climb."""
    return box(name, [0.8, 0.8, length], color, [x, 0.4, z], euler=[0, yaw, 0])


def rail(name, a, b, color=WOOD, height=1.0):
    """A solid rail or wall between two ground points."""
    length = math.hypot(b[0] - a[0], b[1] - a[1])
    return box(name, [0.3, height, round(length, 3)], color, [round((a[0] + b[0]) / 2, 3), height / 2,
                                                              round((a[1] + b[1]) / 2, 3)],
               euler=[0, round(_yaw(a, b), 2), 0])


def parked(name, file, x, z, yaw, size=(2.3, 2.2, 4.8)):
    """A machine parked in the way: its model and a solid box round it."""
    return obj(name, [{"type": "BoxCollider", "size": list(size), "center": [0, size[1] / 2, 0]}],
               [model("Model", file)], position=[x, 0, z], euler=[0, yaw, 0])


def spawn_point(points):
    """The spawn's ground point and its heading along the first stretch of `points`."""
    (x0, z0), (x1, z1) = points[0], points[1]
    return [x0, 0.05, z0], [0, round(_yaw((x0, z0), (x1, z1)), 2), 0]


def along(points, spots):
    """Points on the road through `points`: each spot (stretch, fraction, side) lies that fraction of
    the way along stretch `stretch`, `side` metres to the right of its middle; with the stretch's
    heading. Returns [(x, z, yaw), ...]."""
    out = []
    for i, f, side in spots:
        (x0, z0), (x1, z1) = points[i], points[i + 1]
        yaw = _yaw((x0, z0), (x1, z1))
        length = math.hypot(x1 - x0, z1 - z0)
        rx, rz = (z1 - z0) / length, -(x1 - x0) / length  # the right hand of the way
        out.append((round(x0 + (x1 - x0) * f + rx * side, 2), round(z0 + (z1 - z0) * f + rz * side, 2),
                    round(yaw, 2)))
    return out


def spaced(points, start, step, n):
    """`n` points [(x, z, yaw), ...] on the line through `points`, the first `start` metres along it
    and each next one `step` metres further; with the heading of the stretch each lies on."""
    out, d = [], start
    for i in range(len(points) - 1):
        (x0, z0), (x1, z1) = points[i], points[i + 1]
        length = math.hypot(x1 - x0, z1 - z0)
        while d <= length and len(out) < n:
            f = d / length
            out.append((round(x0 + (x1 - x0) * f, 2), round(z0 + (z1 - z0) * f, 2), round(_yaw((x0, z0), (x1, z1)), 2)))
            d += step
        d -= length
    return out
