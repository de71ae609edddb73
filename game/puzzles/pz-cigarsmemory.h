// PuzzleCigarsMemory: the rose memory with two additions. While a matching
// pair is revealed a highlight picture lies over both pieces; and when the
// last pair is found the puzzle does not finish at once: the last piece
// is uncovered and lit by a particle effect, the win sound plays, and the
// puzzle waits until the player clicks that piece. It reads the rose
// memory's definition; the highlight picture and the light's particle
// definition have fixed names.
#ifndef GAME_PZ_CIGARSMEMORY_H
#define GAME_PZ_CIGARSMEMORY_H

#include "engine/anim/particle.h"
#include "game/puzzles/pz-rosememory.h"

class PuzzleCigarsMemory : public PuzzleRoseMemory {
public:
    // Every pair found; waiting for a click on the lit last piece.
    enum { STATE_LIT = 5 };
    enum { HIGHLIGHT_Z = 10071, LIGHT_Z = 10072 };

    static char const* const HIGHLIGHT_IMAGE;
    static char const* const LIGHT_EMITTER;

    PuzzleCigarsMemory(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PuzzleCigarsMemory();

    virtual bool onMouseButtonDown(int nButton, int nX, int nY);
    virtual void onUpdate(float fSeconds);
    virtual void showPiece(MemoryPiece* pPiece);
    // The framework's ending, without the win sound when the lit last
    // piece has played it already.
    virtual void startEnding();

    ParticleEmitter* getLightEmitter() const { return m_pLightEmitter.getObject(); }

protected:
    // The two highlights of a matching reveal, fading with the faces.
    void showHighlights();
    // Every pair found: the last piece uncovered and lit, the win sound.
    void lightLastPiece();

    KEL::SmartPtr<ParticleEmitter> m_pLightEmitter;
    bool m_bHighlightShown;
    bool m_bWinSoundPlayed;
};

#endif // GAME_PZ_CIGARSMEMORY_H
