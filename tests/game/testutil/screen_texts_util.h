// Every text a screen draws, found through the game's own objects and read
// on the window's pixels as a player reads it. A text is a label's (edit
// boxes are labels), a button's caption, or a text written into a picture
// (the picture generators list each such text with its box and colour on
// the picture the game shows, also one drawn on a part that is pasted into
// that picture, data/texts_*.txt in the build folder). For each text shown
// by the top
// mode, and by the modes it draws over where nothing of the modes above
// covers it:
// - its contrast: the screen colours of its stroke pixels against the
//   pixels beside them (two and three pixels out), cell by cell of 16 x 16
//   pixels, the lowest cell; at least 4.5 : 1. A cell's ground is the
//   middle colour beside its strokes, its letters' colour the stroke pixel
//   a quarter of the way from the inkiest. A disabled control, and a
//   text drawn translucent (fading in or out, a crossed-off task), may
//   stay dim;
// - its ink lies whole: on the screen, inside its own picture (no letter
//   touching the picture's edge), and the ground beside it has no edge
//   running through it (the ground's darkest and lightest tenths differ by
//   less than 3 : 1; a text that may stay dim is not held to it either,
//   as a crossed-off task's strike line runs through it; nor is a part of
//   a word torn in two by design, a torn headline's half);
// - no two texts' strokes meet;
// - a text listed for a picture of another size than the one shown is a
//   fault: it could not be read in its place.
// Include "engine/testutil/sdl_test_util.h" and screen_look_util.h first.
#ifndef TESTS_GAME_SCREEN_TEXTS_UTIL_H
#define TESTS_GAME_SCREEN_TEXTS_UTIL_H

#include "game/testutil/screen_look_util.h"

#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "engine/gfx/image.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace screentexts {

using screenlook::Colour;
using screenlook::Shot;

// A text written into a picture, as the generators list it: for the
// picture the game shows (a text drawn on a part pasted into the picture
// later is listed for the picture, at its place there), on the picture's
// canvas as the game places it.
struct PictureText {
    std::string sWhere;
    int nDrawWidth = 0, nDrawHeight = 0;
    Rect box;
    Colour colour;
    bool bAlike = false; // a name or sign, alike in every language
    bool bWhole = true;  // not cut by the picture's edge or pasted over in part
    std::string sText;
};

// The listed texts by picture name ("mm_ovleray.png").
inline std::multimap<std::string, PictureText> const& pictureTexts()
{
    static std::multimap<std::string, PictureText> texts;
    static bool bRead = false;
    if (bRead)
        return texts;
    bRead = true;
    for (std::string const& sLine : screenlook::generatorListLines("texts_")) {
        std::istringstream words(sLine);
        std::string sPicture;
        PictureText t;
        int l, tp, r, b;
        std::string sKind, sWhole;
        words >> sPicture >> t.sWhere >> t.nDrawWidth >> t.nDrawHeight >> l >> tp >> r >> b >> t.colour.r >>
            t.colour.g >> t.colour.b >> sKind >> sWhole;
        t.bAlike = sKind == "alike";
        t.bWhole = sWhole != "cut";
        std::getline(words >> std::ws, t.sText);
        if (!words && t.sText.empty())
            continue;
        t.box = Rect(l, tp, r, b);
        texts.emplace(sPicture, t);
    }
    return texts;
}

// A picture's file name as the generators write it.
inline std::string fileNameOf(Image* pImage)
{
    std::string sName(pImage->getName());
    size_t nSlash = sName.find_last_of('/');
    if (nSlash != std::string::npos)
        sName = sName.substr(nSlash + 1);
    if (sName.find('.') == std::string::npos)
        sName += ".png";
    return sName;
}

// A text as the screen shows it.
struct ShownText {
    std::string sText;  // its words, or the picture that holds them
    std::string sWords; // its words alone
    bool bCut = false;  // a part of a text, cut by design (half a torn word)
    Rect box;           // the screen box of its strokes
    std::vector<uint8_t> vStroke; // box-sized mask of its stroke pixels
    bool bDimAllowed = false;
    double dContrast = 21.0;
    std::string sFault; // empty when the text reads and is whole
    Sprite* pOwner = nullptr; // the sprite that draws it
    bool stroke(int x, int y) const
    {
        if (x < box.left || y < box.top || x >= box.right || y >= box.bottom)
            return false;
        return vStroke[(size_t)(y - box.top) * box.getWidth() + (x - box.left)] != 0;
    }
};

// The stroke pixels of the sprite's picture (in picture pixels) as screen
// pixels: a screen pixel is a stroke when the picture pixel at its middle
// is.
template <class IsStroke>
inline ShownText strokesOf(SpritePtr const& pSprite, Rect const& pictureBox, IsStroke isStroke)
{
    ShownText text;
    Image* pImage = pSprite->getImage().getObject();
    Rect r = pSprite->getBoundingRect();
    int w = pImage->getWidth(), h = pImage->getHeight();
    if (w <= 0 || h <= 0 || r.getWidth() <= 0 || r.getHeight() <= 0)
        return text;
    double sx = (double)r.getWidth() / w, sy = (double)r.getHeight() / h;
    int nLeft = r.left + (int)std::floor(pictureBox.left * sx), nTop = r.top + (int)std::floor(pictureBox.top * sy);
    int nRight = r.left + (int)std::ceil(pictureBox.right * sx), nBottom = r.top + (int)std::ceil(pictureBox.bottom * sy);
    text.box = Rect(nLeft, nTop, std::max(nLeft, nRight), std::max(nTop, nBottom));
    text.vStroke.assign((size_t)text.box.getWidth() * text.box.getHeight(), 0);
    for (int y = nTop; y < nBottom; ++y)
        for (int x = nLeft; x < nRight; ++x) {
            int px = (int)((x - r.left + 0.5) / sx), py = (int)((y - r.top + 0.5) / sy);
            if (px < 0 || py < 0 || px >= w || py >= h)
                continue;
            if (isStroke(pImage->getPixel(px, py)))
                text.vStroke[(size_t)(y - nTop) * text.box.getWidth() + (x - nLeft)] = 1;
        }
    return text;
}

inline int colourDistance(Color const& c, Colour const& o)
{
    return std::abs((int)c.r - o.r) + std::abs((int)c.g - o.g) + std::abs((int)c.b - o.b);
}

// The commonest colour of the picture's pixels in the box whose alpha is
// at least nAlpha: a label's letters (opaque), a button's face.
inline Colour commonestColourOf(Image* pImage, Rect const& box, int nAlpha)
{
    std::map<int, int> counts;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            Color c = pImage->getPixel(x, y);
            if (c.a >= nAlpha)
                ++counts[(c.r << 16) | (c.g << 8) | c.b];
        }
    int nBest = 0, nCount = 0;
    for (auto const& e : counts)
        if (e.second > nCount) {
            nCount = e.second;
            nBest = e.first;
        }
    return Colour{(nBest >> 16) & 255, (nBest >> 8) & 255, nBest & 255};
}

// The colour of the middle luminance of the pixels.
inline Colour medianOf(std::vector<Colour>& v)
{
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end(), [](Colour const& a, Colour const& b) {
        return screenlook::luminance(a) < screenlook::luminance(b);
    });
    return v[v.size() / 2];
}

// Reads the text on the shot: its contrast, cell by cell (a cell with
// fewer than nMinimum stroke or ground pixels, the tip of a letter, is
// left to its neighbours), and whether an edge runs through the ground
// beside it.
inline void read(Shot const& shot, ShownText& text, int nMinimum = 12)
{
    Rect const& b = text.box;
    if (b.getWidth() <= 0 || b.getHeight() <= 0)
        return;
    // Beside: two or three pixels from a stroke, not nearer.
    auto nearStroke = [&](int x, int y, int n) {
        for (int dy = -n; dy <= n; ++dy)
            for (int dx = -n; dx <= n; ++dx)
                if (text.stroke(x + dx, y + dy))
                    return true;
        return false;
    };
    enum { CELL = 16 };
    std::map<std::pair<int, int>, std::pair<std::vector<Colour>, std::vector<Colour>>> cells;
    std::vector<Colour> vAllStrokes, vAllBeside;
    for (int y = b.top - 3; y < b.bottom + 3; ++y)
        for (int x = b.left - 3; x < b.right + 3; ++x) {
            if (x < 0 || y < 0 || x >= shot.width() || y >= shot.height())
                continue;
            auto key = std::make_pair((x - b.left + 3) / CELL, (y - b.top + 3) / CELL);
            if (text.stroke(x, y)) {
                cells[key].first.push_back(shot.at(x, y));
                vAllStrokes.push_back(shot.at(x, y));
            } else if (!nearStroke(x, y, 1) && nearStroke(x, y, 3)) {
                cells[key].second.push_back(shot.at(x, y));
                vAllBeside.push_back(shot.at(x, y));
            }
        }
    auto fault = [&](std::string const& s) {
        if (text.sFault.empty())
            text.sFault = s;
    };
    if (vAllStrokes.empty() || vAllBeside.empty()) {
        fault("no strokes on the screen");
        return;
    }
    // A cell's ground is the middle colour of its pixels beside the
    // strokes; its letters' colour is the stroke pixel a quarter of the
    // way from the inkiest (the edges of thin strokes blend with the
    // ground, all the more on a text drawn scaled, as a pulsing one).
    auto cellContrast = [](std::vector<Colour>& vStrokes, std::vector<Colour>& vBeside) {
        Colour ground = medianOf(vBeside);
        std::sort(vStrokes.begin(), vStrokes.end(), [&](Colour const& a, Colour const& c) {
            return screenlook::contrast(a, ground) > screenlook::contrast(c, ground);
        });
        return screenlook::contrast(vStrokes[vStrokes.size() / 4], ground);
    };
    double dLowest = 21.0;
    for (auto& cell : cells) {
        if ((int)cell.second.first.size() < nMinimum || (int)cell.second.second.size() < nMinimum)
            continue;
        dLowest = std::min(dLowest, cellContrast(cell.second.first, cell.second.second));
    }
    if (dLowest >= 21.0)
        dLowest = cellContrast(vAllStrokes, vAllBeside);
    text.dContrast = dLowest;
    if (!text.bDimAllowed && dLowest < 4.5)
        fault("contrast " + std::to_string(dLowest).substr(0, 4) + " : 1");
    // An edge through the ground: its darkest and lightest tenths.
    std::sort(vAllBeside.begin(), vAllBeside.end(), [](Colour const& a, Colour const& c) {
        return screenlook::luminance(a) < screenlook::luminance(c);
    });
    Colour dark = vAllBeside[vAllBeside.size() / 10], light = vAllBeside[vAllBeside.size() * 9 / 10];
    if (!text.bDimAllowed && !text.bCut && screenlook::contrast(dark, light) >= 3.0)
        fault("an edge runs through the ground beside it (" +
              std::to_string(screenlook::contrast(dark, light)).substr(0, 4) + " : 1 across it)");
}

// Whether a picture of the mode drawn above the sprite spans the text's
// box (a shelf's book under the book popup); with the text's strokes not
// showing on the screen, it lies hidden there.
inline bool spannedInMode(GameMode* pMode, SpritePtr const& pSprite, Rect const& box)
{
    KEL::List<SpritePtr> lSprites = pMode->getSprites();
    for (int i = 0; i < lSprites.getLength(); ++i) {
        SpritePtr q = lSprites.getAt(i);
        if (q == pSprite || q->getZOrder() <= pSprite->getZOrder() || !q->isVisible() || q->getAlpha() < 0.99f ||
            !q->getImage())
            continue;
        Rect r = q->getContentsBoundingRect();
        if (r.left <= box.left && r.top <= box.top && r.right >= box.right && r.bottom >= box.bottom)
            return true;
    }
    return false;
}

// The texts of the mode's sprites, read on the shot, in the language
// given ("en", "de"; by default the one the game chose).
inline void textsOfMode(GameMode* pMode, Shot const& shot, std::vector<ShownText>& texts,
                        std::string sLanguage = std::string())
{
    if (sLanguage.empty())
        sLanguage = std::string(GameApp::getInstance()->getLanguage());
    std::string sWhere = sLanguage.empty() || sLanguage == "en" ? "loose" : "lang_" + sLanguage;
    KEL::List<SpritePtr> lSprites = pMode->getSprites();
    for (int i = 0; i < lSprites.getLength(); ++i) {
        SpritePtr p = lSprites.getAt(i);
        if (!p->isVisible() || p->getAlpha() <= 0.0f || !p->getImage())
            continue;
        Image* pImage = p->getImage().getObject();
        pImage->prepareForPixelAccess();
        Control* pControl = dynamic_cast<Control*>(p.getObject());
        bool bDim = p->getAlpha() < 0.99f || (pControl && !pControl->isEnabled());
        std::vector<ShownText> found;
        Label* pLabel = dynamic_cast<Label*>(p.getObject());
        Button* pButton = dynamic_cast<Button*>(p.getObject());
        if (pLabel && !std::string(pLabel->getText()).empty()) {
            // A label's letters: its picture's opaque pixels of the letters'
            // colour (a shadow has another).
            Colour letters = commonestColourOf(pImage, Rect(0, 0, pImage->getWidth(), pImage->getHeight()), 250);
            ShownText t = strokesOf(p, Rect(0, 0, pImage->getWidth(), pImage->getHeight()), [&](Color const& c) {
                return c.a >= 200 && colourDistance(c, letters) <= 90;
            });
            t.sText = std::string(pLabel->getText());
            // A letter touching its picture's edge is cut off.
            for (int x = 0; x < pImage->getWidth() && t.sFault.empty(); ++x)
                if (pImage->getPixel(x, 0).a > 128 || pImage->getPixel(x, pImage->getHeight() - 1).a > 128)
                    t.sFault = "its letters touch the top or bottom of its picture";
            found.push_back(t);
        } else if (pButton && !std::string(pButton->getText()).empty()) {
            // A caption drawn on a button's face: the pixels that stand
            // out from the face's commonest colour.
            Rect inner(2, 2, pImage->getWidth() - 2, pImage->getHeight() - 2);
            Colour face = commonestColourOf(pImage, inner, 0);
            ShownText t = strokesOf(p, inner, [&](Color const& c) { return c.a >= 200 && colourDistance(c, face) > 150; });
            t.sText = std::string(pButton->getText());
            found.push_back(t);
        }
        // The texts written into the picture, in the language shown.
        auto const& listed = pictureTexts();
        std::string sFile = fileNameOf(pImage);
        auto range = listed.equal_range(sFile);
        bool bOwnLanguage = false;
        for (auto it = range.first; it != range.second; ++it)
            bOwnLanguage = bOwnLanguage || it->second.sWhere == sWhere;
        for (auto it = range.first; it != range.second; ++it) {
            PictureText const& pt = it->second;
            if (pt.sWhere != (bOwnLanguage ? sWhere : std::string("loose")) && pt.sWhere != "pack")
                continue;
            // Listed on the picture's canvas (or one enlarged by a whole
            // factor); listed for another size, it would be read in the
            // wrong place, and is told instead.
            if (pImage->getWidth() <= 0 || pt.nDrawWidth % pImage->getWidth() != 0 ||
                pt.nDrawWidth / pImage->getWidth() * pImage->getHeight() != pt.nDrawHeight) {
                ShownText t;
                t.sText = pt.sText + " (" + sFile + ")";
                t.sWords = pt.sText;
                t.sFault = "listed for a picture of " + std::to_string(pt.nDrawWidth) + " x " +
                           std::to_string(pt.nDrawHeight) + ", shown at " + std::to_string(pImage->getWidth()) +
                           " x " + std::to_string(pImage->getHeight());
                texts.push_back(t);
                continue;
            }
            int nScale = pt.nDrawWidth / pImage->getWidth();
            Rect box(pt.box.left / nScale, pt.box.top / nScale, (pt.box.right + nScale - 1) / nScale,
                     (pt.box.bottom + nScale - 1) / nScale);
            ShownText t;
            if (box.left < 0 || box.top < 0 || box.right > pImage->getWidth() || box.bottom > pImage->getHeight())
                t.sFault = "cut off by the edge of its picture " + screenlook::describe(box);
            box = Rect(std::max(0, box.left), std::max(0, box.top), std::min(pImage->getWidth(), box.right),
                       std::min(pImage->getHeight(), box.bottom));
            std::string sFault = t.sFault;
            t = strokesOf(p, box, [&](Color const& c) { return c.a >= 200 && colourDistance(c, pt.colour) <= 90; });
            t.sFault = sFault;
            t.sText = pt.sText + " (" + sFile + ")";
            t.sWords = pt.sText;
            t.bCut = !pt.bWhole;
            found.push_back(t);
        }
        for (ShownText& t : found) {
            t.bDimAllowed = bDim;
            t.pOwner = p.getObject();
            bool bAny = std::find(t.vStroke.begin(), t.vStroke.end(), 1) != t.vStroke.end();
            if (!bAny)
                continue;
            if (t.box.left < 0 || t.box.top < 0 || t.box.right > shot.width() || t.box.bottom > shot.height())
                t.sFault = "not whole on the screen " + screenlook::describe(t.box);
            read(shot, t);
            if (t.dContrast < 1.5 && spannedInMode(pMode, p, t.box))
                continue;
            texts.push_back(t);
        }
    }
}

// The modes whose texts are read: the top one, and those it draws over.
inline std::vector<GameMode*> modesShown(GameApp* pApp)
{
    std::vector<GameMode*> modes;
    for (int i = 0; GameMode* pMode = pApp->getModeAt(i); ++i) {
        modes.push_back(pMode);
        if (!(pMode->getFlags() & GameMode::MF_DRAW_BELOW))
            break;
    }
    return modes;
}

// Whether a sprite of one of the modes covers the box.
inline bool coveredBy(std::vector<GameMode*> const& above, Rect const& box)
{
    for (GameMode* pMode : above) {
        KEL::List<SpritePtr> lSprites = pMode->getSprites();
        for (int i = 0; i < lSprites.getLength(); ++i) {
            SpritePtr p = lSprites.getAt(i);
            if (p->isVisible() && p->getAlpha() > 0.0f && p->getImage() &&
                screenlook::overlap(p->getContentsBoundingRect(), box))
                return true;
        }
    }
    return false;
}

// Every text of the screen, read: texts of a lower mode that something of
// a mode above covers (a popup, the dimming over a dialog's ground) are
// left out.
inline std::vector<ShownText> textsOfScreen(GameApp* pApp, Shot const& shot)
{
    std::vector<ShownText> all;
    std::vector<GameMode*> modes = modesShown(pApp);
    for (size_t i = 0; i < modes.size(); ++i) {
        std::vector<ShownText> texts;
        textsOfMode(modes[i], shot, texts);
        std::vector<GameMode*> above(modes.begin(), modes.begin() + i);
        for (ShownText& t : texts)
            if (above.empty() || !coveredBy(above, t.box))
                all.push_back(t);
    }
    // No two texts meet.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            // (The parts of a word torn in two meet where they are put
            // together.)
            if (!screenlook::overlap(all[i].box, all[j].box) || (all[i].bCut && all[j].bCut))
                continue;
            Rect b = all[i].box;
            bool bMeet = false;
            for (int y = b.top; y < b.bottom && !bMeet; ++y)
                for (int x = b.left; x < b.right && !bMeet; ++x)
                    if (all[i].stroke(x, y))
                        for (int d = 0; d < 9 && !bMeet; ++d)
                            bMeet = all[j].stroke(x + d % 3 - 1, y + d / 3 - 1);
            if (bMeet && all[i].sFault.empty())
                all[i].sFault = "it meets \"" + all[j].sText + "\"";
        }
    return all;
}

// Notes the screen's lowest contrast in the table
// <build>/screenshots/contrast.txt, a line "screen language lowest text"
// per screen and language (a later run of the screen replaces its line).
inline void noteLowest(std::string const& sScreen, std::string const& sLanguage, std::vector<ShownText> const& texts)
{
    double dLowest = 21.0;
    std::string sWhich;
    int nTexts = 0;
    for (ShownText const& t : texts) {
        if (t.bDimAllowed)
            continue;
        ++nTexts;
        if (t.dContrast < dLowest) {
            dLowest = t.dContrast;
            sWhich = t.sText;
        }
    }
    std::string sFolder = std::string(TAV_BINARY_DIR) + "/screenshots";
    mkdir(sFolder.c_str(), 0755);
    std::string sPath = sFolder + "/contrast.txt";
    int fd = open(sPath.c_str(), O_RDWR | O_CREAT, 0644);
    if (fd < 0)
        return;
    flock(fd, LOCK_EX);
    std::string sAll;
    char acBuffer[4096];
    for (ssize_t n; (n = ::read(fd, acBuffer, sizeof acBuffer)) > 0;)
        sAll.append(acBuffer, (size_t)n);
    std::map<std::string, std::string> lines;
    std::istringstream in(sAll);
    std::string sLine;
    while (std::getline(in, sLine)) {
        if (sLine.empty() || sLine[0] == '#')
            continue;
        std::istringstream words(sLine);
        std::string sName, sLang;
        words >> sName >> sLang;
        lines[sName + " " + sLang] = sLine;
    }
    char acFigure[32];
    snprintf(acFigure, sizeof acFigure, "%6.2f", dLowest);
    std::replace(sWhich.begin(), sWhich.end(), '\n', ' ');
    lines[sScreen + " " + sLanguage] = sScreen + " " + sLanguage + " " + acFigure + " " + std::to_string(nTexts) +
                                        " texts, lowest: " + sWhich;
    std::string sOut = "# screen language lowest-contrast texts-read lowest-text\n";
    for (auto const& e : lines)
        sOut += e.second + "\n";
    if (ftruncate(fd, 0) == 0 && lseek(fd, 0, SEEK_SET) == 0) {
        ssize_t nWritten = write(fd, sOut.data(), sOut.size());
        (void)nWritten;
    }
    flock(fd, LOCK_UN);
    close(fd);
}

// Every text of the screen reads and is whole, and none meets another;
// the screen's lowest figure goes into the table. Returns the texts read.
inline std::vector<ShownText> expectEveryTextReads(GameApp* pApp, Shot const& shot, std::string const& sScreen)
{
    std::vector<ShownText> texts = textsOfScreen(pApp, shot);
    std::string sLanguage(pApp->getLanguage());
    if (sLanguage.empty())
        sLanguage = "en";
    noteLowest(sScreen, sLanguage, texts);
    for (ShownText const& t : texts)
        EXPECT_TRUE(t.sFault.empty()) << sScreen << " (" << sLanguage << "): \"" << t.sText << "\" at "
                                      << screenlook::describe(t.box) << ": " << t.sFault << " (contrast "
                                      << t.dContrast << " : 1)";
    EXPECT_FALSE(texts.empty()) << sScreen << ": no text found";
    return texts;
}

} // namespace screentexts

#endif // TESTS_GAME_SCREEN_TEXTS_UTIL_H
