"""The zoo's animals: a model with its animator (one state per clip, chosen by bool parameters)
walking a waypoint path."""
from gamescene.common import *

ANIMAL_STATES = ["Idle", "Walk", "Run", "Attack", "Jump", "Bite", "NearCage", "Swim"]


def animator(file, start="Walk", states=ANIMAL_STATES):
    """An animator over the clips of content/models/FILE.glb; `start` is the state it begins in."""
    return {"type": "Animator", "crossFade": 0.25, "defaultState": start,
            "parameters": [{"name": s, "value": s == start} for s in states],
            "states": [{"name": s, "clip": "models/%s.glb#%s" % (file, s)} for s in states]}


def path(name, points):
    """A waypoint path: its children are the waypoints, in order."""
    return obj(name, [], [obj("P%d" % i, [], position=p) for i, p in enumerate(points)])


def animal(name, file, path_ref, at, speed=1.5, events=(), components=(), children=(), start="Walk", colours=None):
    """An animal on the path at `path_ref` (a scene path), standing at `at` (its first waypoint, so
    that it is never seen or touched anywhere else), its animator on its own object.
    `events` are waypoint events: (index, [calls])."""
    o = obj(name, [animator(file, start),
                   {"type": "PathFollower", "path": path_ref, "speed": speed, "loopType": "Loop",
                    "events": [{"waypoint": i, "calls": calls} for i, calls in events]},
                   *components], children, position=at)
    o["model"] = "models/%s.glb" % file
    if colours:
        o.setdefault("children", []).extend(
            {"name": node, "components": [{"type": "MeshRenderer", "materials": [mat(c)]}]}
            for node, c in colours.items())
    return o
