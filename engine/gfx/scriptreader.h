// ScriptReader: the base of every object configured by a line script
// (scenes, puzzles, customizers, cutscenes, the case list, soundtracks).
//
// A script is a text resource cut into lines and tokens by
// KEL::TokenFileReader. The reader runs a small language of its own over
// the lines (templates with $ parameters and numbered ranges, includes,
// bracket grouping and its switch) and hands every other line to
// processCommand, which subclasses override for their own keywords; a
// subclass passes every line it does not know back to this base, so the
// built-in commands work in every script family. Arguments are read with
// the typed getters, which walk a cursor along the token list.
//
// Built-in commands (compared in lower case):
//   DefTemplate <name> ... EndTemplate   stores the lines between as a template
//   Template <name> <args...>            runs a template; "@name args" is the same
//   Include <resource>                   reads another script with the same state
//   ProcessGroups <bool>                 bracket grouping on or off
//
// In a template body "$0" is the template's name, "$1" ... "$N" the
// arguments and "$@" the arguments beyond the highest $N. An argument
// "{first,last}" runs the body once per number from first to last, with
// that argument replaced by the number (zero-padded as first is written).
//
// Grouping joins "[several words]" into one token "several words" and
// "(a or b)" into the one token "(a or b)".
//
// Includes nest at most SR_MAX_INCLUDE_DEPTH levels and template calls at
// most SR_MAX_TEMPLATE_DEPTH levels; a template that calls itself, directly
// or through other templates, is an error that names the script and line.
// Ranges and calls inside template bodies multiply, so one read (with its
// includes and resumes) expands at most SR_MAX_EXPANDED_LINES template body
// lines; a call that would go beyond is refused before any of its lines run,
// with an error naming the script and line. The text of those lines has a
// cap as well (SR_MAX_EXPANDED_BYTES), checked before each line is made.
//
// The substitution is one pass over each body line: the text that a $
// stands for is inserted as it is and never searched for $ again.
#ifndef ENGINE_SCRIPTREADER_H
#define ENGINE_SCRIPTREADER_H

#include "engine/gfx/grid.h"
#include "engine/gfx/image.h"
#include "engine/gfx/point.h"
#include "engine/gfx/rect.h"
#include "kel/datanumber.h"
#include "kel/hash_impl.h"
#include "kel/list_impl.h"
#include "kel/refcount.h"
#include "kel/str.h"

namespace KEL {
class TokenFileReader;
}

enum {
    // Files being read through Include at the same time.
    SR_MAX_INCLUDE_DEPTH = 32,
    // Template calls running inside one another.
    SR_MAX_TEMPLATE_DEPTH = 64,
    // Highest $N a template body may use.
    SR_MAX_TEMPLATE_PARAMETER = 999,
    // Most iterations of one numbered range.
    SR_MAX_RANGE_COUNT = 100000,
    // Most template body lines that one read runs: every body line once per
    // iteration of every call, counted when the call starts.
    SR_MAX_EXPANDED_LINES = 1000000,
    // Most bytes of text those lines may add up to in one read.
    SR_MAX_EXPANDED_BYTES = 256 * 1024 * 1024,
    // Most columns (and most rows) of a grid.
    SR_MAX_GRID_CELLS = 4096
};

// One named template: its body lines and, while one of its calls runs, the
// numbered range of that call.
class ScriptReaderTemplate : public KEL::RefCountedObject {
public:
    // The name is stored lower-cased.
    explicit ScriptReaderTemplate(char const* psName);
    virtual ~ScriptReaderTemplate();

    // No range: argument 0, count 0, first value 0, width 1.
    virtual void resetRange();

    KEL::String m_sName;
    // One entry per body line: its tokens joined by single blanks.
    KEL::List<KEL::String> m_lLines;
    // The highest N of any $N in the body (0 when there is none).
    int m_nParamCount;
    // Argument number of the range, iterations, first number and the width
    // the numbers are padded to with leading zeros.
    int m_nRangeArg;
    int m_nRangeCount;
    int m_nRangeFirst;
    int m_nRangeWidth;

private:
    ScriptReaderTemplate(ScriptReaderTemplate const&) = delete;
    ScriptReaderTemplate& operator=(ScriptReaderTemplate const&) = delete;
};

typedef KEL::SmartPtr<ScriptReaderTemplate> ScriptReaderTemplatePtr;

// The state of one read: the templates defined so far and the one being
// defined. Script families derive their own read state from it.
class ScriptReaderContext {
public:
    ScriptReaderContext();
    virtual ~ScriptReaderContext();

    // Null while no definition is open.
    ScriptReaderTemplatePtr m_pCurrentTemplate;
    // Keyed by the lower-cased name.
    KEL::Hash<KEL::String, ScriptReaderTemplatePtr> m_hTemplates;

private:
    ScriptReaderContext(ScriptReaderContext const&) = delete;
    ScriptReaderContext& operator=(ScriptReaderContext const&) = delete;
};

class ScriptReader {
public:
    ScriptReader();
    // Releases the reader and the owned context of a read left paused.
    virtual ~ScriptReader();

    // The object whose processCommand receives the lines of a read: this
    // one, unless a subclass redirects the lines to another of its bases.
    virtual ScriptReader* getCommandTarget();
    // Reads the named text resource through the application's lookup and
    // runs it. A null context makes the read create (and release) its own.
    virtual void readFile(char const* psName, ScriptReaderContext* pContext);
    // Runs lines until the script ends or a pause is in force. The read
    // takes ownership of the reader.
    virtual void readLines(KEL::TokenFileReader* pReader, ScriptReaderContext* pContext);
    // One line; returns whether it was handled. Subclasses override it:
    // set the cursor to 1; while a template is being defined pass the line
    // straight to this base; else handle their own commands and pass the
    // rest to this base.
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);
    // One template call: the template name, then the arguments.
    virtual void runTemplate(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                             KEL::TokenFileReader* pReader);
    // Bracket grouping (the tokens unchanged while grouping is off).
    virtual KEL::List<KEL::String> groupTokens(KEL::List<KEL::String> const& lTokens);
    // Finds the numbered range of a call and stores it in the template.
    virtual void expandRanges(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens);
    // Stops the read after the current line.
    virtual void pause(KEL::TokenFileReader* pReader, ScriptReaderContext* pContext);
    // Goes on with a paused read from the line after the one that paused;
    // a read paused inside an included file returns to the including file
    // after the included one has ended.
    virtual void resume();
    // Called when a script has been read to its end (not for included files).
    virtual void onScriptFinished();
    virtual void setDebug(bool bDebug);
    virtual bool isDebug() const;

    // ---- Typed getters. Index -1 reads at the cursor; another index first
    // moves the cursor there. The cursor then stands after what was read.
    // Reading past the last token raises the list's index error.
    // Two tokens as integers, stored as floats.
    virtual Point getPoint(KEL::List<KEL::String> const& lTokens, int nIndex = -1);
    // Left, top, right, bottom as integers; the corners may come in any order.
    virtual Rect getRect(KEL::List<KEL::String> const& lTokens, int nIndex = -1);
    // "true", "yes", "1" or "false", "no", "0" in any case; anything else
    // raises FatalErrorException.
    virtual bool getBool(KEL::List<KEL::String> const& lTokens, int nIndex = -1);
    // As atoi and atof read them, within +-KEL::DATA_NUMBER_LIMIT (a float
    // must also be finite); a number beyond raises FatalErrorException that
    // names the script and line. Points, rectangles and grids keep to the
    // same range.
    virtual int getInt(KEL::List<KEL::String> const& lTokens, int nIndex = -1);
    virtual float getFloat(KEL::List<KEL::String> const& lTokens, int nIndex = -1);
    // The same with the field's own range and name for the error.
    int getIntIn(KEL::List<KEL::String> const& lTokens, int nIndex, int nMin, int nMax, char const* psWhat);
    float getFloatIn(KEL::List<KEL::String> const& lTokens, int nIndex, float fMin, float fMax, char const* psWhat);
    virtual KEL::String getString(KEL::List<KEL::String> const& lTokens, int nIndex = -1, bool bLower = false);
    // The lower-cased token through the application's image lookup.
    virtual ImagePtr getImage(KEL::List<KEL::String> const& lTokens, int nIndex = -1);
    // A new grid from the cursor: columns, rows (integers), cell width and
    // height; then the origin when the line has more than 5 tokens and the
    // second point when it has more than 7.
    virtual GridPtr getGrid(KEL::List<KEL::String> const& lTokens);
    // The tokens from the index to the last joined by single blanks; the
    // cursor stays at the index.
    virtual KEL::String joinTokens(KEL::List<KEL::String> const& lTokens, int nIndex = -1);

    // With false, an unknown command is ignored and processCommand
    // returns false.
    void setErrorOnUnknownCommand(bool bError);

    // The reader of the line being run (null outside a read), for the
    // places named by the getters' errors.
    KEL::TokenFileReader* getLineReader() const { return m_pLineReader; }

    // The cursor of the getters.
    int getTokenCursor() const { return m_nTokenCursor; }
    void setTokenCursor(int nIndex) { m_nTokenCursor = nIndex; }
    bool isPaused() const { return m_bSRPaused; }
    bool isGroupingTokens() const { return m_bGroupTokens; }

protected:
    // Where the reader's current line is, for error texts: " in '<script>'
    // at line <n>" (the script's name is known for files read by readFile).
    static KEL::String describeLocation(KEL::TokenFileReader* pReader);
    // The same for the line being run now (empty outside a read).
    KEL::String describeCurrentLine() const;

    bool m_bDebug;
    bool m_bSRPaused;
    int m_nIncludeDepth;
    int m_nTokenCursor;
    KEL::TokenFileReader* m_pSavedReader;
    ScriptReaderContext* m_pSavedContext;
    bool m_bErrorOnUnknownCommand;
    bool m_bGroupTokens;
    KEL::TokenFileReader* m_pLineReader;

private:
    ScriptReader(ScriptReader const&) = delete;
    ScriptReader& operator=(ScriptReader const&) = delete;

    class DepthScope;
    class TemplateScope;

    // The loop of readLines; bOwnContext says the read created the context.
    void runLines(KEL::TokenFileReader* pReader, ScriptReaderContext* pContext, bool bOwnContext);
    void endTemplateDefinition(ScriptReaderContext* pContext);
    // Moves the cursor to nIndex unless it is -1 and returns the cursor.
    int takeCursor(int nIndex, int nCount);

    // Paused read: whether the read created the saved context, and the
    // readers of the files whose Include led to the paused file,
    // innermost first.
    bool m_bOwnSavedContext;
    KEL::List<KEL::TokenFileReader*> m_lSuspendedReaders;
    // The template calls running now, outermost first.
    KEL::List<KEL::String> m_lRunningTemplates;
    // Runs of lines in progress (a read and the includes inside it); a read
    // started while none is in progress starts the count of expanded lines.
    int m_nActiveRuns;
    // Template body lines the current read has expanded (or is about to).
    long long m_nExpandedLines;
    // Bytes of text of the template lines made so far in the current read.
    long long m_nExpandedBytes;
};

#endif // ENGINE_SCRIPTREADER_H
