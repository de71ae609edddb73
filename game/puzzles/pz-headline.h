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
// Word, Part and Article lines need their headline (and a Part its word);
// a definition needs a Headline, every headline a Word and every word a
// Part.
//
// The play: at the first push the definition is read, the first headline
// starts (its parts scattered over the shuffled first start positions) and
// the intro dialog opens. A part released less than 40 px from a slot that
// is free or holds an unlocked part takes the nearest such slot (a part it
// displaces goes home in 1 s); a seated part released in the start area
// away from every slot goes home; else the part flies back. A part in its
// own slot locks; a word whose parts all locked shows its whole picture; a
// finished headline takes its check picture, plays the completion
// animation and shows its article with its dialog and the next button (the
// last headline: closing the dialog solves the puzzle). Ids 0 to 4 are the
// puzzle's own and never reach the frame.
#ifndef GAME_PUZZLES_PZ_HEADLINE_H
#define GAME_PUZZLES_PZ_HEADLINE_H

#include "engine/gfx/animsprite.h"
#include "engine/ui/button.h"
#include "game/launch/tavpzcustomizer.h"
#include "ho/modes/puzzlemode.h"
#include "ho/modes/spritedragger.h"

class TAVHeadlinePart;
class TAVHeadlineWord;
class TalkDialog;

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

class PuzzleHeadline : public PuzzleMode, public IHeadlineHintSource {
public:
    enum { HEADLINE_Z = 10, BUTTON_Z = 10, PART_Z = 11, WORD_Z = 11, CHECK_Z = 11, LOCKED_Z = 12, MARK_Z = 13,
           DRAG_Z = 14, ARTICLE_Z = 15, ANIM_Z = 15 };
    enum { START_POSITIONS = 13 };
    // A release this close to a slot (pixels, not included) seats the part.
    enum { SNAP_DISTANCE = 40 };
    // The puzzle's own callbacks: the next button (and the last dialog), a
    // part back home, the last headline's dialog closed, the completion
    // animation played; id 4 is kept from the frame as well.
    enum { CB_NEXT_HEADLINE = 0, CB_PART_HOME = 1, CB_LAST_DIALOG_CLOSED = 2, CB_ANIMATION_PLAYED = 3,
           CB_LAST_OWN = 4 };
    // Where the current headline is: parts being placed, its completion
    // animation playing, its article shown, or every headline done.
    enum { STAGE_PLACING = 0, STAGE_ANIMATING = 1, STAGE_ARTICLE = 2, STAGE_DONE = 3 };

    PuzzleHeadline(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    // Every headline with its words, parts and slots.
    virtual ~PuzzleHeadline();

    // The frame's work, the definition read into the model, the first
    // headline started and the intro dialog.
    virtual void onInit();
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);
    // To the framework's dragger (a press that picks a part up plays the
    // pick-up sound); while the ending runs, to the framework instead.
    virtual bool onMouseButtonDown(int nButton, int nX, int nY);
    virtual bool onMouseMove(int nX, int nY);
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual void onCallback(int nId, void* pData);

    virtual int getHeadlineIndex();
    // The current headline's article and dialog; the next button unless it
    // is the last headline (then closing the dialog sends 2).
    virtual void showArticle();
    // The release of the dragger's current part: snapped into a slot, sent
    // home or left to fly back.
    virtual void onPartDropped();
    virtual bool isSolved();
    // The current headline's picture and its parts scattered as draggables.
    virtual void startHeadline();
    // When every word of the current headline is complete: the check
    // picture, the completion animation and the level-complete sound.
    virtual void checkHeadline();
    // The correct or incorrect mark over the part's slot.
    virtual void showPartMark(TAVHeadlinePart* pPart);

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
    SpriteDragger* getHeadlineDragger() const { return getDragger(); }
    KEL::List<KEL::SmartPtr<Draggable> > const& getReturningDraggables() const { return m_lReturningDraggables; }
    int getStage() const { return m_nStage; }
    KEL::SmartPtr<SoundSample> getPickUpSound() const { return m_pSfxPickUp; }
    KEL::SmartPtr<SoundSample> getSnapSound() const { return m_pSfxSnap; }
    KEL::SmartPtr<SoundSample> getLevelCompleteSound() const { return m_pSfxLevelComplete; }

protected:
    // Pushes a dialog of the puzzle on the mode stack.
    virtual void showTalkDialog(TalkDialog* pDialog);
    // The part's sprite moves home in 1 s; its draggable waits out of the
    // dragger until it arrives (id 1).
    void sendHome(TAVHeadlinePart* pPart, KEL::SmartPtr<Draggable> pDraggable);
    // The part a sprite of the puzzle shows.
    static TAVHeadlinePart* partOf(SpritePtr pSprite);
    TAVHeadline* currentHeadline() const;
    // The next headline, or the win after the last.
    void nextHeadline();

    // Every headline read: at most as many parts as start positions, at
    // least one word, every word at least one part; else the error names
    // the headline and the file.
    void checkDefinition();

    void readPart(TAVHeadlineContext* pCtx, KEL::List<KEL::String>& lTokens, KEL::TokenFileReader* pReader);

    KEL::String m_sDefinitionFile;
    KEL::SmartPtr<Button> m_pNextButton;
    ImagePtr m_pCorrectImage;
    ImagePtr m_pIncorrectImage;
    KEL::SmartPtr<AnimSprite> m_pCompletionAnim;
    KEL::String m_sIntroDialogueKey;
    SpritePtr m_pCheckSprite;
    int32_t m_nCurrentHeadline;
    KEL::List<TAVHeadline*> m_lHeadlines; // owned
    KEL::List<KEL::SmartPtr<Draggable> > m_lReturningDraggables;
    Rect m_rcStartArea;
    KEL::SmartPtr<SoundSample> m_pSfxPickUp;
    KEL::SmartPtr<SoundSample> m_pSfxSnap;
    KEL::SmartPtr<SoundSample> m_pSfxLevelComplete;
    // Every part's draggable, kept alive for the sprite's "draggable"
    // user data.
    KEL::List<KEL::SmartPtr<Draggable> > m_lPartDraggables;
    int32_t m_nStage;
};

#endif // GAME_PUZZLES_PZ_HEADLINE_H
