// Reading and writing animation scripts (".anim").
//
// AnimationLoader turns a script into an Animation, at once (load) or in
// bounded steps (begin, then step until isDone, then getAnimation), so that
// a caller can spread the image work of a large animation over frames. A
// step ends after its first command that does image work or reads a
// script (with that command's repetitions), or after the command that
// takes the count of other commands above 100.
//
// The language: one command a line; "#" starts a comment; "(0)", "(1)" ...
// stand for the parameters and "(name)" for the defines; the first token,
// lower-cased, is the command word; "repeat n" runs the rest of the line n
// times; "mload", "mclone", "mhflip", "mvflip", "madd", "mblit" and
// "minspos" run their plain command once for every number of a range;
// "if", "elif", "else" and "endif" make conditional blocks over prefix
// conditions ("==", "!=", "and", "or", "not", "<", "<=", ">", ">=").
//
// Data files are outside input, so the loader bounds what a script can
// make it do: resource names are refused when absolute or holding "..",
// includes nest at most 32 deep and never include a script that is still
// being read, repeat counts and ranges hold at most 10,000 runs, lines
// after substitution at most 65,536 characters, conditions nest at most
// 64 deep, and an animation gets at most 10,000 frames and 10,000 named
// images. Every script error is an AnimationParserException (or the
// model's, the application's and the containers' errors), naming the
// script and the line.
//
// AnimationSaver writes an Animation back as script text into a resource
// archive, with each frame image stored once as a PNG under a generated
// name; the loader reads the archive's script back to an equal animation.
#ifndef ENGINE_ANIMATIONRW_H
#define ENGINE_ANIMATIONRW_H

#include "engine/anim/animation.h"
#include "kel/error.h"
#include "kel/hash_impl.h"
#include "kel/list_impl.h"
#include "kel/memstream.h"
#include "kel/refcount.h"
#include "kel/resourcefile.h"
#include "kel/str.h"

#include <stdint.h>

KEL_DECLARE_EXCEPTION_CLASS(AnimationParserException);

// Prefix conditions over tokens: takes one expression off the front of the
// list and gives its value ("true" and "false" from the operators, a plain
// token stands for itself).
KEL::String evalExpression(KEL::List<KEL::String>& lToks);
// Drops "(" and ")" tokens, evaluates one expression and wants "true" or
// "false" (else FatalErrorException "Condition doesn't evaluate to bool").
bool evalCondition(KEL::List<KEL::String> lToks);

class AnimationLoader : public KEL::RefCountedObject {
public:
    enum {
        MAX_INCLUDE_DEPTH = 32,
        MAX_REPEAT = 10000,
        MAX_LINE_LENGTH = 65536,
        MAX_FRAMES = 10000,
        MAX_IMAGES = 10000
    };

    AnimationLoader();
    virtual ~AnimationLoader();

    // Before begin: the parameters (0), (1), ... of the script.
    void setParams(KEL::List<KEL::String> const& lParams);
    // Starts a new animation named after the file and reads the file.
    void begin(char const* psFile);
    // Runs commands up to the step's budget; returns the lines read.
    int step();
    // No line left and no range running.
    bool isDone() const;
    KEL::SmartPtr<Animation> getAnimation() const { return m_pAnimation; }
    // begin, then step until done.
    KEL::SmartPtr<Animation> load(char const* psFile);

    // Puts the lines of the script resource in front of the lines not yet
    // read.
    void include(char const* psName);
    // The next non-empty line after comments and substitution, as tokens
    // (none at the end of the script); returns the lines taken.
    int readCommand();
    void checkTokens(int nCount);
    void checkImage(char const* psName);
    // Every image of the table for "all" (any case), else the named one.
    void selectImages(int nToken);

    // The image table (script names to images) while the script runs.
    KEL::Hash<KEL::String, KEL::SmartPtr<Image> > const& getImages() const { return m_hImages; }
    int getLineNumber() const { return m_nLine; }

private:
    AnimationLoader(AnimationLoader const&) = delete;
    AnimationLoader& operator=(AnimationLoader const&) = delete;

    struct Command;
    static Command const* findCommand(char const* psWord);

    KEL::String takeLine();
    KEL::String substitute(KEL::String const& sLine);
    KEL::String animationName() const;
    // The command with its repeat prefix; returns how many of its runs
    // count toward the step's budget.
    int execute();
    // One run of the command in m_lTokens; true when it counts.
    bool runOnce();
    void startRange();
    void nextRangeIteration();
    void onIf();
    void onElse();
    void onEndif();
    // Skips lines after a false condition (bBranches: an else or elif of
    // this block ends the skip) or to the end of the block.
    void skipBlock(bool bBranches);
    bool evalLineCondition();
    void checkName(char const* psName);
    void checkFrameCount(int nMore);
    void setImage(KEL::String const& sName, KEL::SmartPtr<Image> pImage);
    // The names a command acts on: every name for "all" (any case).
    KEL::List<KEL::String> selectNames(int nToken);
    // Each image the name at the token selects ("all": every one) is
    // replaced by a copy that edit(Image*) changed.
    template <class Edit>
    void editCopies(int nToken, Edit edit);
    // blit (false) and rblit (true): a copy of the target (rblit: of the
    // source) with the other drawn on it at tokens 3 and 4 (0 without),
    // stored under the target's name.
    void drawOnCopy(bool bOntoSource);
    KEL::String token(int nIndex) const { return m_lTokens.getAt(nIndex); }
    // An error of the current command: "AnimationLoader : <what> in <animation>, line <n> : <text>".
    void fail(char const* psWhat, KEL::String const& sText);
    // A number of the current command within its range, and a position
    // word (parsePositionSpec) on the image; beyond, fail names the line.
    int intNumber(KEL::String const& sText, int nMin, int nMax, char const* psWhat);
    float floatNumber(KEL::String const& sText, float fMin, float fMax, char const* psWhat);
    int position(KEL::String const& sSpec, Image* pImage, bool bHorizontal);

    void cmdLoad();
    void cmdClone();
    void cmdRemove();
    void cmdHFlip();
    void cmdVFlip();
    void cmdMultiplyAlpha();
    void cmdRemap();
    void cmdBlit();
    void cmdRBlit();
    void cmdInsPos();
    void cmdSeq();
    void cmdFps();
    void cmdDefault();
    void cmdAlias();
    void cmdAdd();
    void cmdCopySeq();
    void cmdProp();
    void cmdFrameProp();
    void cmdInclude();
    void cmdDefine();
    void cmdParam();
    void cmdClearParams();
    void cmdParams();

    KEL::Hash<KEL::String, KEL::SmartPtr<Image> > m_hImages;
    KEL::List<KEL::String> m_lLines;
    KEL::List<KEL::String> m_lTokens;
    KEL::List<KEL::SmartPtr<Image> > m_lSelImages;
    KEL::String m_sLine;
    KEL::List<KEL::String> m_lParams;
    int32_t m_nParams;
    KEL::Hash<KEL::String, KEL::String> m_hDefines;
    int32_t m_nCurFrame;
    KEL::String m_sCurSeq;
    int32_t m_nLine;
    KEL::SmartPtr<Animation> m_pAnimation;
    KEL::String m_sCommand;
    int32_t m_nRangeCur;
    int32_t m_nRangeEnd;
    int32_t m_nRangeWidth;
    KEL::List<int> m_lRangeSlots;
    KEL::List<KEL::String> m_lRangeTokens;
    bool m_bInRange;
    int32_t m_nIfBlockNesting;

    // The scripts being read, outermost first, and the lines of each not
    // yet taken; a script stays in the chain until the scripts it included
    // are read.
    KEL::List<KEL::String> m_lIncludeNames;
    KEL::List<int> m_lIncludeLinesLeft;
    bool m_bRangeStarted;
    int32_t m_nStepLines;
    int32_t m_nFrames; // frames added by the script
    int32_t m_nImages; // entries of the image table
};

class AnimationSaver : public KEL::RefCountedObject {
public:
    AnimationSaver();
    virtual ~AnimationSaver();

    // begin, then step until done.
    void save(KEL::SmartPtr<Animation> pAnimation, KEL::SmartPtr<KEL::ResourceFileCompiler> pCompiler,
              char const* psName);
    // Writes the animation's header and properties; psName is the script's
    // name in the archive and the base of the image names.
    void begin(KEL::SmartPtr<Animation> pAnimation, KEL::SmartPtr<KEL::ResourceFileCompiler> pCompiler,
               char const* psName);
    // Writes the next sequence header or frame; returns the lines written.
    int step();
    bool isDone() const { return m_lSeqNames.isEmpty(); }

private:
    AnimationSaver(AnimationSaver const&) = delete;
    AnimationSaver& operator=(AnimationSaver const&) = delete;

    int writeProps(KEL::SmartPtr<PropHolder> pHolder);
    void writeText(KEL::String const& sText);

    KEL::SmartPtr<Animation> m_pAnimation;
    KEL::SmartPtr<KEL::ResourceFileCompiler> m_pCompiler;
    KEL::SmartPtr<KEL::MemStream> m_pText;
    KEL::String m_sName;
    KEL::Hash<Image*, KEL::String> m_hImageNames;
    KEL::List<KEL::String> m_lSeqNames;
    int32_t m_nSeqIndex;
    int32_t m_nFrame;
};

#endif // ENGINE_ANIMATIONRW_H
