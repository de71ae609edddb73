// PuzzleHeadline: headlines assembled from cut-up words. A headline is a
// set of words, each cut into parts; every part has one slot in the
// headline where it belongs. The parts of a headline are scattered over the
// start positions; the player drags each into a slot; a part in its own slot
// locks, a word whose parts are all locked shows its whole picture, and a
// finished headline plays the completion animation and shows its article
// with a talk dialog. The headlines are played one after another.
//
// This is the puzzle's model and its definition file. Keywords (any case;
// names are lower-cased; other lines go to the common keywords):
//   NextButton <x> <y> <button style>   the button to the next headline
//   Correct <image>, Incorrect <image>  the marks over a seated part
//   LoadAnim <animation>                the completion animation (after the
//                                       Background, whose centre it takes)
//   Headline <image>                    a new headline on that picture
//   Word <image>                        a new word of the current headline
//   Part <image>                        a part of the current word; its slot
//                                       is the centre of its pixels
//   Article <image>                     the current headline's article
//   Check <image>                       before any Headline: the check
//                                       sprite; after: the headline's image
//   Dialog <key...>                     before any Headline: the intro;
//                                       after: the headline's dialogue
//   StartArea <left> <top> <right> <bottom>
//   SfxPickUp, SfxSnap, SfxLevelComplete <sound>
// A headline has at most as many parts as there are start positions (13);
// Word, Part and Article lines need their headline (and a Part its word).
#ifndef GAME_PUZZLES_PZ_HEADLINE_H
#define GAME_PUZZLES_PZ_HEADLINE_H

#include "engine/gfx/animsprite.h"
#include "engine/ui/button.h"
#include "ho/modes/puzzlemode.h"
#include "ho/modes/spritedragger.h"

class TAVHeadlinePart;
class TAVHeadlineWord;

struct TAVHeadlineSlot {
    Point position;                  // centre of the part's visible pixels here
    TAVHeadlinePart* occupant;       // not owned; null when empty
    TAVHeadlinePart* expectedPart;   // not owned
};

class TAVHeadlinePart {
public:
    TAVHeadlinePart();
    virtual ~TAVHeadlinePart();

    TAVHeadlineSlot* slot; // not owned; null while not seated
    SpritePtr sprite;
    SpritePtr markSprite;
    bool locked;
    TAVHeadlineWord* word; // not owned
    Point homePosition;
};

class TAVHeadlineWord {
public:
    TAVHeadlineWord();
    virtual ~TAVHeadlineWord();

    bool complete;
    SpritePtr wordSprite;
    KEL::List<TAVHeadlinePart*> parts; // owned
};

class TAVHeadline {
public:
    TAVHeadline();
    virtual ~TAVHeadline();

    SpritePtr headlineSprite;
    SpritePtr articleSprite;
    KEL::String dialogueKey;
    ImagePtr checkImage;
    KEL::List<TAVHeadlineWord*> words; // owned
    KEL::List<TAVHeadlineSlot*> slots; // owned
};

class TAVHeadlineContext : public PuzzleModeContext {
public:
    TAVHeadlineContext();
    virtual ~TAVHeadlineContext();

    TAVHeadline* pHeadline;
    TAVHeadlineWord* pWord;
};

class PuzzleHeadline : public PuzzleMode {
public:
    enum { HEADLINE_Z = 10, BUTTON_Z = 10, PART_Z = 11, WORD_Z = 11, CHECK_Z = 11, MARK_Z = 13, ARTICLE_Z = 15,
           ANIM_Z = 15 };
    enum { START_POSITIONS = 13 };

    PuzzleHeadline(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    // The dragger, then every headline with its words, parts and slots.
    virtual ~PuzzleHeadline();

    // The frame's work and the definition read into the model.
    virtual void onInit();
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);

    virtual int getHeadlineIndex();
    virtual bool isSolved();

    // The start positions, relative to the puzzle offset, in the order the
    // parts of a headline take them.
    static KEL::List<Point> const& startPositions();

    KEL::List<TAVHeadline*> const& getHeadlines() const { return m_lHeadlines; }
    KEL::SmartPtr<Button> getNextButton() const { return m_pNextButton; }
    ImagePtr getCorrectImage() const { return m_pCorrectImage; }
    ImagePtr getIncorrectImage() const { return m_pIncorrectImage; }
    KEL::SmartPtr<AnimSprite> getCompletionAnimation() const { return m_pCompletionAnim; }
    KEL::String getIntroDialogueKey() const { return m_sIntroDialogueKey; }
    SpritePtr getCheckSprite() const { return m_pCheckSprite; }
    Rect getStartArea() const { return m_rcStartArea; }
    KEL::SmartPtr<SoundSample> getPickUpSound() const { return m_pSfxPickUp; }
    KEL::SmartPtr<SoundSample> getSnapSound() const { return m_pSfxSnap; }
    KEL::SmartPtr<SoundSample> getLevelCompleteSound() const { return m_pSfxLevelComplete; }

protected:
    void readPart(TAVHeadlineContext* pCtx, KEL::List<KEL::String>& lTokens, KEL::TokenFileReader* pReader);

    KEL::String m_sDefinitionFile;
    KEL::SmartPtr<Button> m_pNextButton;
    ImagePtr m_pCorrectImage;
    ImagePtr m_pIncorrectImage;
    KEL::SmartPtr<AnimSprite> m_pCompletionAnim;
    KEL::String m_sIntroDialogueKey;
    SpritePtr m_pCheckSprite;
    SpriteDragger* m_pHeadlineDragger; // owned
    int32_t m_nCurrentHeadline;
    KEL::List<TAVHeadline*> m_lHeadlines; // owned
    KEL::List<KEL::SmartPtr<Draggable> > m_lReturningDraggables;
    Rect m_rcStartArea;
    KEL::SmartPtr<SoundSample> m_pSfxPickUp;
    KEL::SmartPtr<SoundSample> m_pSfxSnap;
    KEL::SmartPtr<SoundSample> m_pSfxLevelComplete;
};

#endif // GAME_PUZZLES_PZ_HEADLINE_H
