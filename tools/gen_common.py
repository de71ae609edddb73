"""What the picture generators share: the supersampled drawing, the
writers, colour shading, the DejaVu faces and the side file of a picture
stored as its visible block of a larger canvas. Imported by gen_images.py
and its modules."""

from PIL import Image, ImageDraw, ImageFont

import gen_fontimage

# Pictures with soft edges are drawn this many times larger and scaled down
# with a box filter, which gives smooth, repeatable edge alpha.
SUPERSAMPLE = 4


def smooth(size, draw_fn, mode="RGBA", background=(0, 0, 0, 0)):
    """Draws with draw_fn(draw, scale) on an enlarged canvas, then shrinks."""
    w, h = size
    big = Image.new(mode, (w * SUPERSAMPLE, h * SUPERSAMPLE), background)
    draw_fn(ImageDraw.Draw(big), SUPERSAMPLE)
    return big.resize((w, h), Image.BOX)


def save_png(img, path):
    img.save(path, "PNG", optimize=False, compress_level=9)


def save_text(text, path):
    with open(path, "w") as f:
        f.write(text)


def shade(colour, factor):
    """The opaque colour with each channel scaled by the factor, clamped."""
    return tuple(max(0, min(255, int(c * factor))) for c in colour) + (255,)


def font(size, bold=False):
    return ImageFont.truetype(gen_fontimage.face_path("DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"), size)


def visible_box(img, alpha_only=True):
    """The box of the picture's visible pixels: those of non-zero alpha, or
    with alpha_only False those with any non-zero channel. A picture with
    none keeps its top-left pixel (a picture file has at least one)."""
    box = img.getchannel("A").getbbox() if alpha_only else img.getbbox()
    return box if box else (0, 0, 1, 1)


def visible_block(img, alpha_only=True):
    """The block of the picture's visible pixels; its ".spec" side file
    (canvas_spec) puts it back in its place on the full canvas, so that the
    picture's contents are the object itself."""
    return img.crop(visible_box(img, alpha_only))


def canvas_spec(img, comment=None, alpha_only=True):
    """The side file of visible_block(img): the comment line (by default
    one naming the canvas and the block's place) and the vcanvas line."""
    x0, y0, _, _ = visible_box(img, alpha_only)
    if comment is None:
        comment = "The visible block of a %d x %d canvas, at (%d, %d)." % (img.width, img.height, x0, y0)
    return "# %s\nvcanvas %d %d %d %d\n" % (comment, img.width, img.height, x0, y0)


def as_visible_blocks(entries):
    """Each ("loose", name.png, draw, save_png) entry of a picture drawn on a
    mostly transparent canvas becomes two: the picture stored as its visible
    block and the ".spec" side file that puts the block back in its place.
    The game then keeps (and uploads) only the block's pixels, and draws
    the same screen."""
    result = []
    for kind, name, draw, save in entries:
        assert name.endswith(".png") and save is save_png, name
        drawn = {}

        def picture(draw=draw, drawn=drawn):
            if "img" not in drawn:
                drawn["img"] = draw()
            return drawn["img"]
        result.append((kind, name, (lambda p=picture: visible_block(p())), save_png))
        result.append((kind, name[:-4] + ".spec", (lambda p=picture: canvas_spec(p())), save_text))
    return result
