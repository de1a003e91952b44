"""The look of the game's screens: colours and the rounded panels, buttons, titles and icons
that the menu scenes (scripts/make-shell-scenes) and the game scene's HUD and panels share.

Buttons and panels are plain images with rounded corners, a soft drop shadow and a light
vertical gradient (Image `cornerRadius`, `shadow`, `gradient`); titles use the rounded display
face (Text `font: Title`); icons come from the icon font (Text `icon`). Elements placed at a
screen edge use UIRect anchors and pivots: `at(corner, dx, dy)` gives the fields.
"""

WHITE = [1, 1, 1, 1]
INK = [0.1, 0.12, 0.16, 1]
MUTED = [0.72, 0.78, 0.86, 1]
YELLOW = [1.0, 0.76, 0.18, 1]
GREEN = [0.32, 0.74, 0.3, 1]
BLUE = [0.2, 0.55, 0.95, 1]
RED = [0.9, 0.32, 0.26, 1]
GREY = [0.46, 0.53, 0.6, 1]
ORANGE = [1.0, 0.56, 0.16, 1]
PANEL = [0.11, 0.17, 0.27, 0.95]       # dialog boxes and cards
PANEL_LIGHT = [0.17, 0.25, 0.38, 1]    # cards inside panels
VEIL = [0.03, 0.05, 0.09, 0.72]        # dims the game behind a full-screen panel
HUD_DARK = [0.08, 0.11, 0.17, 0.78]    # HUD buttons and bars over the 3D view
SKY_TOP = [0.3, 0.62, 0.92, 1]
SKY = [0.2, 0.46, 0.78, 1]             # menu backgrounds (with a gradient, lighter at the top)

# Anchor and pivot of each screen corner and edge midpoint.
_PLACES = {
    "top-left": ([0, 1], [0, 1]), "top": ([0.5, 1], [0.5, 1]), "top-right": ([1, 1], [1, 1]),
    "left": ([0, 0.5], [0, 0.5]), "centre": ([0.5, 0.5], [0.5, 0.5]), "right": ([1, 0.5], [1, 0.5]),
    "bottom-left": ([0, 0], [0, 0]), "bottom": ([0.5, 0], [0.5, 0]), "bottom-right": ([1, 0], [1, 0]),
}


def at(place):
    """UIRect fields that pin an element's matching corner or edge to its parent's."""
    anchor, pivot = _PLACES[place]
    return {"anchor": anchor, "pivot": pivot}


def _obj(name, components, children=(), position=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = position
    o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def rect(w, h, **kw):
    r = {"type": "UIRect", "size": [w, h]}
    r.update(kw)
    return r


def stretch():
    return rect(0, 0, stretch=True)


def shape(color, radius=0, shadow=0, gradient=0, **kw):
    i = {"type": "Image", "color": color}
    if radius:
        i["cornerRadius"] = radius
    if shadow:
        i["shadow"] = shadow
    if gradient:
        i["gradient"] = gradient
    i.update(kw)
    return i


def text(value, size=28, color=WHITE, align="MiddleCenter", title=False):
    t = {"type": "Text", "text": value, "fontSize": size, "color": color, "align": align}
    if title:
        t["font"] = "Title"
    return t


def icon(name, size, color=WHITE):
    return {"type": "Text", "text": "", "icon": name, "fontSize": size, "color": color, "align": "MiddleCenter"}


def title(value, w, h, size, color=YELLOW, position=None, name="Title"):
    return _obj(name, [rect(w, h), text(value, size, color, title=True)], position=position)


def label(value, w, h, size=28, color=WHITE, position=None, title_face=True, name="Label", align="MiddleCenter"):
    return _obj(name, [rect(w, h), text(value, size, color, align=align, title=title_face)], position=position)


def icon_obj(name, glyph, w, h, size, color=WHITE, position=None):
    return _obj(name, [rect(w, h), icon(glyph, size, color)], position=position)


def button(name, caption, position, on_click, w=240, h=72, color=BLUE, size=30, glyph=None, text_color=WHITE,
           active=True, place=None, radius=None, children=()):
    """A rounded, shaded button with a caption ("Label") and, given `glyph`, an icon ("Icon") before it
    (or alone, centred, when the caption is empty)."""
    r = rect(w, h, **(at(place) if place else {}))
    radius = h * 0.32 if radius is None else radius
    kids = list(children)
    if caption and glyph:
        iw = size * 1.3
        kids.append(label(caption, w - iw - 24, h, size, text_color, position=[iw * 0.5 + 4, 0, 0]))
        kids.append(icon_obj("Icon", glyph, iw, h, size, text_color, position=[-(w - iw) * 0.5 + iw * 0.5 + 14, 0, 0]))
    elif glyph:
        kids.append(icon_obj("Icon", glyph, w, h, size, text_color))
    else:
        kids.append(label(caption, w, h, size, text_color))
    return _obj(name, [r, shape(color, radius, shadow=8, gradient=0.14), {"type": "Button", "onClick": on_click}],
                kids, position=position, active=active)


def card(name, w, h, children, position=None, color=PANEL, active=True, radius=30, shadow=22, extra=()):
    """A rounded panel with a soft shadow (dialog boxes, the level cards' backs)."""
    return _obj(name, [rect(w, h), shape(color, radius, shadow=shadow, gradient=0.06)] + list(extra), children,
                position=position, active=active)


def backdrop(name="Background", children=()):
    """A full-screen sky gradient behind a menu screen."""
    return _obj(name, [stretch(), shape(SKY, gradient=0.3)], children)


def fading(o, seconds=0.2):
    """Makes a panel fade in each time it is shown."""
    o["components"] += [{"type": "GroupAlpha"}, {"type": "FadeIn", "duration": seconds}]
    return o


MACHINE_TURN = [0.36, 0.42, 0.52, 1]   # the joints that slew or turn
MACHINE_BOOM = [0.93, 0.62, 0.12, 1]   # booms, arms, trolleys and buckets
MACHINE_ROPE = [0.2, 0.55, 0.95, 1]    # the hook's rope

_HOLD = 88        # a hold button's diameter
_HOLD_PAD = 8     # from a button to its pill's edge
_HOLD_CAPTION = 100


def hold_pill(name, caption, axis, first, second, place, position, color=MACHINE_BOOM, vertical=False):
    """One joint of a machine under the thumb: a dark rounded pill with two round hold buttons for
    the joint's opposite directions and its caption between them. `first` and `second` are
    (button name, glyph, axis value), the first on the left (or on top when `vertical`); each
    button holds `axis` at its value while pressed and shrinks a little under the finger. The pill
    is pinned at `place` of the screen's safe area, `position` in from there."""
    d, pad = _HOLD, _HOLD_PAD
    if vertical:
        w, h = d + 2 * pad, 2 * d + 2 * pad + 48
        spots = [[0, h / 2 - pad - d / 2, 0], [0, -(h / 2 - pad - d / 2), 0]]
        caption_w = w
    else:
        w, h = 2 * d + 2 * pad + _HOLD_CAPTION, d + 2 * pad
        spots = [[-(w / 2 - pad - d / 2), 0, 0], [w / 2 - pad - d / 2, 0, 0]]
        caption_w = _HOLD_CAPTION
    buttons = [_obj(bname, [rect(d, d), shape(color, d / 2, gradient=0.22),
                            {"type": "ScreenAxisButton", "axisName": axis, "axisValue": value},
                            {"type": "Button", "pressScale": 0.9, "clickClip": ""}],
                    [icon_obj("Icon", glyph, d, d, 42)], position=spot)
               for (bname, glyph, value), spot in zip((first, second), spots)]
    return _obj(name, [rect(w, h, safeArea=True, **at(place)), shape(HUD_DARK, min(w, h) / 2, shadow=8, gradient=0.1)],
                [label(caption, caption_w, 40, 22)] + buttons, position=position)
