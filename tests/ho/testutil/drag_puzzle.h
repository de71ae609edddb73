// A small puzzle of the tests on the framework's base: its definition file
// takes the common keywords and two of its own,
//   Piece <image> <x> <y>            a piece that flies back when dropped
//                                    outside the target
//   Target <left> <top> <right> <bottom>
// and it is solved when every piece's sprite position lies in the target.
// It drags its pieces with the puzzle's dragger, notes the drag callbacks
// it hears, owns its frame, and is registered as "DragPuzzle".
#ifndef TESTS_HO_DRAG_PUZZLE_H
#define TESTS_HO_DRAG_PUZZLE_H

#include "ho/modes/draggable.h"
#include "ho/modes/puzzlecustomizer.h"
#include "ho/modes/puzzlemode.h"
#include "ho/modes/spritedragger.h"
#include "ho/modes/suspendablemodemanager.h"

#include <string>
#include <vector>

namespace puzzletest {

// A sound that counts its plays (the tests run without audio).
class CountingSound : public SoundSample {
public:
    explicit CountingSound(char const* psName) : SoundSample(psName) {}
    void play() override { ++m_nPlays; }
    int m_nPlays = 0;
};

class DragPuzzle : public PuzzleMode {
public:
    using PuzzleMode::m_bWaitForClick;
    using PuzzleMode::m_fTimeToEnd;
    using PuzzleMode::m_lBackgrounds;
    using PuzzleMode::m_lEndForegrounds;
    using PuzzleMode::m_lForegrounds;
    using PuzzleMode::m_lForegroundsUntilEnd;
    using PuzzleMode::m_pEndTimer;
    using PuzzleMode::m_pEndForegroundSound;
    using PuzzleMode::m_pWinSound;
    using PuzzleMode::m_ptOffset;
    using PuzzleMode::m_rcClip;

    DragPuzzle(char const* psName, KEL::List<KEL::String> const& lFiles) : PuzzleMode(psName), m_lFiles(lFiles) {}
    ~DragPuzzle() override { delete m_pOwnCustomizer; }

    // The frame, owned by the puzzle, reporting to the host.
    void frameFor(ICallbackTarget* pHost)
    {
        delete m_pOwnCustomizer;
        m_pOwnCustomizer = new PuzzleModeCustomizer(pHost, this);
        setCustomizer(m_pOwnCustomizer);
    }

    void onInit() override
    {
        PuzzleMode::onInit();
        for (int i = 0; i < m_lFiles.getLength(); ++i) {
            PuzzleModeContext context;
            readFile(m_lFiles.getAt(i), &context);
            m_pLastLabel = context.m_pLastLabel;
        }
        m_pWinSound = m_pWin = new CountingSound("win");
        m_pEndForegroundSound = m_pEndSound = new CountingSound("end");
    }

    bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                        KEL::TokenFileReader* pReader) override
    {
        setTokenCursor(1);
        if (pContext && notNULL(pContext->m_pCurrentTemplate))
            return PuzzleMode::processCommand(pContext, lTokens, pReader);
        KEL::String sWord = lTokens.isEmpty() ? KEL::String() : lTokens.getAt(0).toLower();
        if (sWord == "piece") {
            SpritePtr pSprite = new Sprite((char const*)lTokens.getAt(1), KEL::String::toInt(lTokens.getAt(2)),
                                           KEL::String::toInt(lTokens.getAt(3)), 100 + m_lPieces.getLength());
            pSprite->setHitMode(Sprite::HIT_IMAGE);
            addSprite(pSprite);
            DraggablePtr pPiece = new Draggable(pSprite, 5000, true);
            m_lPieces.addTail(pPiece);
            getDragger()->add(pPiece);
            return true;
        }
        if (sWord == "target") {
            m_rcTarget = getRect(lTokens, 1);
            return true;
        }
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    }

    bool onMouseButtonDown(int nButton, int nX, int nY) override
    {
        if (!isEnding() && getDragger()->onMouseButtonDown(nButton, nX, nY))
            return true;
        return PuzzleMode::onMouseButtonDown(nButton, nX, nY);
    }
    bool onMouseButtonUp(int nButton, int nX, int nY) override
    {
        if (!isEnding() && getDragger()->onMouseButtonUp(nButton, nX, nY))
            return true;
        return PuzzleMode::onMouseButtonUp(nButton, nX, nY);
    }
    bool onMouseMove(int nX, int nY) override
    {
        if (!isEnding() && getDragger()->onMouseMove(nX, nY))
            return true;
        return PuzzleMode::onMouseMove(nX, nY);
    }

    void onCallback(int nId, void* pData) override
    {
        if (nId >= SpriteDragger::CB_DRAG_STARTED && nId <= SpriteDragger::CB_FLY_BACK_ENDED) {
            if (nId != SpriteDragger::CB_DRAG_MOVED)
                m_drags.push_back(std::to_string(nId) + "@" + std::to_string(getDragger()->getState()));
            if (nId == SpriteDragger::CB_DRAG_RELEASED) {
                // A piece dropped in the target stays there.
                Draggable* pPiece = static_cast<Draggable*>(pData);
                pPiece->setFlyBack(!m_rcTarget.pointInside(pPiece->getPosition()));
            }
            if (nId == SpriteDragger::CB_DRAG_RELEASED && allPlaced())
                onCallback(CB_SOLVED, nullptr);
            return;
        }
        PuzzleMode::onCallback(nId, pData);
    }

    bool allPlaced()
    {
        for (int i = 0; i < m_lPieces.getLength(); ++i)
            if (!m_rcTarget.pointInside(m_lPieces.getAtRef(i)->getPosition()))
                return false;
        return !m_lPieces.isEmpty();
    }

    KEL::List<KEL::String> m_lFiles;
    PuzzleModeCustomizer* m_pOwnCustomizer = nullptr;
    DraggableList m_lPieces;
    Rect m_rcTarget;
    KEL::SmartPtr<Label> m_pLastLabel;
    KEL::SmartPtr<CountingSound> m_pWin;
    KEL::SmartPtr<CountingSound> m_pEndSound;
    std::vector<std::string> m_drags;
};

// The launcher of the tests: the registry's puzzle with its frame, which
// reports to the given host.
class TestLauncher : public SuspendableModeManager {
public:
    explicit TestLauncher(ICallbackTarget* pHost) : m_pHost(pHost) {}
    SuspendableMode* createMode(char const* psTypeName, char const* psModeName,
                                KEL::List<KEL::String> const& lFiles) override
    {
        SuspendableMode* pMode = SuspendableModeManager::createMode(psTypeName, psModeName, lFiles);
        if (DragPuzzle* pPuzzle = dynamic_cast<DragPuzzle*>(pMode)) {
            pPuzzle->frameFor(m_pHost);
            ++m_nCreated;
        }
        return pMode;
    }
    ICallbackTarget* m_pHost;
    int m_nCreated = 0;
};

inline SuspendableMode* makeDragPuzzle(KEL::List<KEL::String> const& lFiles)
{
    return new DragPuzzle("DragPuzzle", lFiles);
}

// The definition of the tests' puzzle: two pieces, a target on the right.
inline char const* dragPuzzleDefinition()
{
    return "Background frames 0 0\n"
           "Background frames 0 40\n"
           "Foreground spark 10 10\n"
           "ForegroundUntilEnd spark 30 10\n"
           "EndForeground star 350 250\n"
           "Piece icon40 100 200\n"
           "Piece icon40 100 300\n"
           "Target 500 150 700 450\n";
}

} // namespace puzzletest

#endif // TESTS_HO_DRAG_PUZZLE_H
