#!/usr/bin/env python3
"""Writes the shop screens (content/templates/ui_*.json) that the game scene
places: the toy shop and the fridge shop (full-screen panels the lobby opens),
the claim-a-fridge offer and the grocery shop (popups after a collect).

The panels' nine cells, previews and pictures follow one pattern per shop, so
they are laid out here rather than by hand. Run it after changing a layout;
the files it writes are committed.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "content", "templates")

# Pictures of the nine toys and the nine fridge models, by number: sprites
# the renderer pictures from the models (content/assets/sprites.json).
TOY_SPRITES = [f"sprites/toy_{n}" for n in range(9)]
FRIDGE_SPRITES = [f"sprites/fridge_{n}" for n in range(9)]

BROWN = "#5A3E2B"
GREEN = "#63C287"
GOLD = "#F7B44A"
GREY = "#98A5BF"
# A locked model shows as its own picture in this shade, under a padlock.
LOCKED_SHADE = "#59606E"
CREAM = "#FFF4E6"


def rect(anchor=(0.5, 0.5), size=(100, 100), pivot=(0.5, 0.5), stretch=None):
    lo, hi = (stretch or (anchor, anchor))
    return {"type": "RectTransform", "anchorMin": list(lo), "anchorMax": list(hi), "pivot": list(pivot),
            "sizeDelta": list(size)}


def widget(name, position=(0, 0), components=(), children=(), active=True, scale=None):
    o = {"name": name, "layer": "UI", "position": [position[0], position[1], 0]}
    if not active:
        o["active"] = False
    o["components"] = list(components)
    if children:
        o["children"] = list(children)
    if scale is not None:
        o["scale"] = [scale, scale, 1]
    return o


def image(sprite, color=None, raycast=True, **extra):
    c = {"type": "Image", "sprite": sprite}
    if color:
        c["color"] = color
    if not raycast:
        c["raycastTarget"] = False
    c.update(extra)
    return c


def text(value, size, color="#FFFFFF", alignment="MiddleCenter"):
    return {"type": "Text", "text": value, "font": "fonts/main", "fontSize": size, "alignment": alignment,
            "color": color, "raycastTarget": False}


def label(name, value, size, color="#FFFFFF", position=(0, 0), box=(0, 0)):
    stretch = ((0, 0), (1, 1)) if box == (0, 0) else None
    return widget(name, position, [rect(size=box, stretch=stretch), text(value, size, color)])


def button(name, position, size, color, children=(), anchor=(0.5, 0.5), sprite="sprites/button_wide",
           calls=(), active=True, pivot=(0.5, 0.5)):
    return widget(name, position, [rect(anchor, size, pivot), image(sprite, color),
                                   {"type": "Button", "onClick": list(calls)}], children, active)


def call(target, component, method):
    return {"target": target, "component": component, "method": method}


def canvas(order):
    # Fitted whole to any screen: a shop's rows of cells and buttons take the
    # reference height, which a wide screen's blended scale would overflow.
    return {"type": "Canvas", "referenceResolution": [540, 960], "matchWidthOrHeight": 0.5, "fitInside": True,
            "sortingOrder": order}


def dim():
    return widget("Dim", components=[rect(stretch=((0, 0), (1, 1)), size=(0, 0)), image("sprites/white", "#3A2A1E80")])


def gold(root):
    """The coin counter, at the top left as in the lobby: the balance a price is
    weighed against."""
    return widget("Gold", (16, -18), [rect((0, 1), (126, 60), (0, 1)),
                                      image("sprites/plate", "#FFFFFFF2", raycast=False, imageType="Sliced"),
                                      {"type": "UIGold", "txtGold": f"{root}/Gold/Amount"}], [
        widget("Coin", (30, 0), [rect((0, 0.5), (44, 44)), image("sprites/icon_coin", raycast=False)]),
        widget("Amount", (-14, 0), [rect((1, 0.5), (72, 50), (1, 0.5)), text("0", 30, BROWN, "MiddleRight")]),
    ])


def price_state(path, price):
    """Greys a coin button while the balance is short and names the missing
    amount on it; a tap then shakes it."""
    return {"type": "PriceTag", "price": price, "face": path, "shortLabel": f"{path}/Short"}


def cell_position(n):
    """Cell n of the 3 x 3 grid, row by row from the top left."""
    return (-148 + 148 * (n % 3), 145 - 145 * (n // 3))


def unlock_buttons(root, price):
    """The coin and the video unlock buttons under the grid."""
    # Above the strip a banner advertisement covers along the bottom edge.
    coin = button("Buy", (-120, 115), (220, 84), GOLD, [
        widget("Coin", (-62, 0), [rect(size=(44, 44)), image("sprites/icon_coin", raycast=False)]),
        label("Price", str(price), 34, position=(22, 10), box=(110, 44)),
        label("Short", "", 18, BROWN, position=(22, -22), box=(140, 24))], anchor=(0.5, 0))
    coin["components"].append(price_state(f"{root}/Buy", price))
    video = button("WatchAds", (120, 115), (220, 84), GREEN, [
        widget("Icon", (-62, 0), [rect(size=(52, 52)), image("sprites/icon_video", raycast=False)]),
        label("Caption", "Free", 34, position=(22, 0), box=(110, 60))], anchor=(0.5, 0))
    return coin, video


def shop_panel(root, title, component, sprites, preview_type, preview_field, per_cell_border):
    """A full-screen shop: title, close button, preview, a 3 x 3 grid of
    cells (picture when owned, lock when not) and the two unlock buttons."""
    cells, grid_children, previews = [], [], []
    if not per_cell_border:
        # The one frame, drawn behind the cells and moved onto the one in use.
        grid_children.append(widget("Border", cell_position(0), [rect(size=(142, 142)),
                                                                 image("sprites/card", GOLD, raycast=False)]))
    for n in range(9):
        if per_cell_border:
            grid_children.append(widget(f"Border{n}", cell_position(n), [rect(size=(142, 142)),
                                                                         image("sprites/card", GOLD, raycast=False)],
                                        active=False))
        cell = button(f"Cell{n}", cell_position(n), (124, 124), "#FFFFFF", [
            widget("Icon", (0, 0), [rect(size=(108, 108)), image(sprites[n], raycast=False)]),
            widget("Lock", (0, 0), [rect(size=(124, 124)), image("sprites/card_locked", "#C9CED6", raycast=False)], [
                widget("Shade", (0, 0), [rect(size=(108, 108)), image(sprites[n], LOCKED_SHADE, raycast=False)]),
                widget("Padlock", (34, -34), [rect(size=(44, 44)), image("sprites/icon_lock", raycast=False)]),
            ], active=False),
        ], sprite="sprites/card")
        grid_children.append(cell)
        cells.append(f"{root}/Grid/Cell{n}")
        previews.append(widget(f"Model{n}", (0, 0), [rect(size=(220, 220)), image(sprites[n], raycast=False)],
                               active=n == 0))
    coin, video = unlock_buttons(root, 300)
    fields = {
        "type": component,
        "btnWatchAds": f"{root}/WatchAds",
        "btnBuy": f"{root}/Buy",
        "btnChooseItems": cells,
        "btnClose": f"{root}/Close",
        "txtAds": f"{root}/WatchAds/Caption",
        "icons": [f"{c}/Icon" for c in cells],
        "locks": [f"{c}/Lock" for c in cells],
        "borders": [f"{root}/Grid/Border{n}" for n in range(9)] if per_cell_border else f"{root}/Grid/Border",
        preview_field[0]: f"{root}/Preview",
    }
    children = [
        widget("Back", components=[rect(stretch=((0, 0), (1, 1)), size=(0, 0)), image("sprites/white", CREAM)]),
        # Between the coin counter and the close button.
        widget("Title", (0, -60), [rect((0.5, 1), (200, 80)), text(title, 48, BROWN)]),
        button("Close", (-16, -16), (76, 76), GREY, [
            widget("Icon", (0, 0), [rect(size=(44, 44)), image("sprites/icon_close", raycast=False)])],
               anchor=(1, 1), pivot=(1, 1), sprite="sprites/button_round"),
        widget("Stage", (0, -225), [rect((0.5, 1), (300, 240)), image("sprites/panel", "#FFFFFF", raycast=False)]),
        widget("Preview", (0, -225), [rect((0.5, 1), (240, 240)),
                                      {"type": preview_type, preview_field[1]: [f"{root}/Preview/Model{n}" for n in range(9)]}],
               previews),
        widget("Grid", (0, -95), [rect(size=(450, 440))], grid_children),
        coin, video,
        gold(root),
    ]
    return {"template": {"name": root, "layer": "UI", "active": False, "components": [canvas(10), fields],
                         "children": children}}


def claim_fridge():
    root = "ClaimFridge"
    card = widget("Card", components=[rect(size=(460, 620)), image("sprites/card")], children=[
        widget("Title", (0, -56), [rect((0.5, 1), (420, 64)), text("New fridge!", 46, BROWN)]),
        widget("Caption", (0, -124), [rect((0.5, 1), (420, 60)), text("for your next level", 24, BROWN)]),
        widget("Picture", (0, 20), [rect(size=(260, 260)), image(FRIDGE_SPRITES[1], raycast=False)]),
        button("Claim", (0, 150), (280, 92), GREEN, [
            widget("Video", (-100, 0), [rect(size=(56, 56)), image("sprites/icon_video", raycast=False)], active=False),
            label("Label", "Claim", 38, box=(180, 70))],
               anchor=(0.5, 0), calls=[call(root, "UIClaimFridge", "Claim_OnClick")]),
        button("NoThanks", (0, 60), (220, 60), GREY, [label("Label", "No, thanks", 26)], anchor=(0.5, 0),
               calls=[call(root, "UIClaimFridge", "NoThanks_OnClick")], active=False),
    ])
    return {"template": {"name": root, "layer": "UI", "active": False, "components": [
        canvas(6),
        {"type": "UIClaimFridge", "fridge": f"{root}/Card/Picture", "fridges": FRIDGE_SPRITES[1:],
         "_btnNoThanks": f"{root}/Card/NoThanks", "_iconAds": f"{root}/Card/Claim/Video",
         "_txtPromise": f"{root}/Card/Caption"}],
        "children": [dim(), card, gold(root)]}}


def price_button(path):
    b = button("Buy", (0, 40), (120, 64), GOLD, [
        widget("Coin", (-34, 0), [rect(size=(32, 32)), image("sprites/icon_coin", raycast=False)]),
        label("Price", "500", 26, position=(14, 6), box=(70, 40)),
        label("Short", "", 14, BROWN, position=(14, -18), box=(90, 20))],
        anchor=(0.5, 0), calls=[call(path, "UIGloceryItem", "Buy_OnClick")])
    b["components"].append(price_state(f"{path}/Buy", 500))
    return b


def glocery_shop():
    root = "GloceryShop"
    entries = []
    for i in range(3):
        path = f"{root}/Card/Item{i}"
        entries.append(widget(f"Item{i}", (-145 + 145 * i, 10), [
            rect(size=(136, 250)), image("sprites/panel", "#FFF4DC", raycast=False),
            {"type": "UIGloceryItem", "_avatar": f"{path}/Avatar", "_btnClaim": f"{path}/Claim",
             "_btnBuy": f"{path}/Buy"}], [
            # The picture takes its sprite's size; the scale fits it to the entry.
            widget("Avatar", (0, 40), [rect(size=(112, 112)), image(TOY_SPRITES[1], raycast=False)], scale=0.44),
            price_button(path),
            button("Claim", (0, 40), (120, 64), GREEN, [
                widget("Icon", (-34, 0), [rect(size=(36, 36)), image("sprites/icon_video", raycast=False)]),
                label("Label", "Free", 26, position=(14, 0), box=(70, 50))],
                   anchor=(0.5, 0), calls=[call(path, "UIGloceryItem", "Claim_OnClick")], active=False),
        ]))
    card = widget("Card", components=[rect(size=(480, 520)), image("sprites/card")], children=[
        widget("Title", (0, -52), [rect((0.5, 1), (420, 64)), text("Grocery shop", 44, BROWN)]),
        widget("Caption", (0, -104), [rect((0.5, 1), (420, 36)), text("a new toy for your shelves", 24, BROWN)]),
        *entries,
        button("Close", (0, 60), (220, 64), GREY, [label("Label", "Close", 28)], anchor=(0.5, 0),
               calls=[call(root, "UIGloceryShop", "Close_OnClick")]),
    ])
    return {"template": {"name": root, "layer": "UI", "active": False, "components": [
        canvas(7),
        {"type": "UIGloceryShop", "_uIGloceryItems": [f"{root}/Card/Item{i}" for i in range(3)],
         "_sprites": TOY_SPRITES}],
        "children": [dim(), card, gold(root)]}}


def dumps(data):
    """JSON with one object key per line but number lists kept on one line."""
    import re
    text_ = json.dumps(data, indent=1)
    return re.sub(r"\[\s*(-?[\d.]+),\s*(-?[\d.]+)(?:,\s*(-?[\d.]+))?\s*\]",
                  lambda m: "[" + ", ".join(g for g in m.groups() if g is not None) + "]", text_)


def main():
    screens = {
        "ui_shop_toy": shop_panel("ShopToy", "Toys", "UIShopToy", TOY_SPRITES, "ToyPewView", ("toy", "toys"), True),
        "ui_shop_fridge": shop_panel("ShopFridge", "Fridges", "UIShopFridge", FRIDGE_SPRITES, "ShelfPewview",
                                     ("shelf", "shelfs"), False),
        "ui_claim_fridge": claim_fridge(),
        "ui_glocery_shop": glocery_shop(),
    }
    for name, data in screens.items():
        with open(os.path.join(ROOT, f"{name}.json"), "w") as f:
            f.write(dumps(data) + "\n")
    print(f"wrote {len(screens)} screens to {os.path.normpath(ROOT)}")


if __name__ == "__main__":
    main()
