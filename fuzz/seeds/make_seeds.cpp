// Writes the seed corpus of every fuzz target: valid inputs made with the
// system's own writers (archives, object streams, zlib data, configuration
// tables, report text) and small valid texts (token files, scripts, XML,
// conditions, alias files, soundtrack scripts). Text files given after the
// output folder join the token-file, alias-file and script corpora as they
// are.
//
//     make_seeds OUTPUT_FOLDER [TEXT_FILE...]
//
// writes OUTPUT_FOLDER/<target>/<n> for each target name below.
#include "kel/encoding.h"
#include "kel/hash_persist.h"
#include "kel/list_persist.h"
#include "kel/memstream.h"
#include "kel/objectstreamer.h"
#include "kel/resourcefile.h"
#include "kel/zstream.h"

#include <zlib.h>

#include <sys/stat.h>

#include <stdlib.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Builds each corpus in memory as a list of byte strings and writes it out, one file per string.
// The functions named after a kind of seed return such lists; the helpers above and between them
// wrap the system's writers or assemble raw bytes by hand for records and pictures. The main
// function reads the given text files first, then hands each list to writeCorpus under the name of
// its target. Strings carry their length throughout, since many seeds hold zero bytes.
typedef std::vector<std::string> Inputs;

// The length is passed along with the buffer, so zero bytes inside the data do not cut the copy
// short.
std::string bytesOf(KEL::MemStream& stream)
{
    return std::string(reinterpret_cast<char const*>(stream.getBuffer()), (size_t)stream.getSize());
}

// The bytes an object stream writer produces.
template <class F>
std::string objectStream(F const& write)
{
    KEL::MemStream stream;
    {
        // The inner block destroys the streamer before the bytes are taken from the stream under
        // it.
        KEL::ObjectStreamer streamer(&stream, false);
        write(streamer);
    }
    return bytesOf(stream);
}

std::string compressed(std::string const& sBytes, int nLevel)
{
    KEL::MemStream stream;
    {
        // Deflate holds back the tail of its output until it is finished, and no call here
        // finishes it. The block therefore has to end, destroying zip, before the bytes are
        // copied; taken earlier, they could be an incomplete stream.
        KEL::ZStream zip(&stream, nLevel);
        zip.write((int)sBytes.size(), sBytes.data());
    }
    return bytesOf(stream);
}

std::string archive(std::vector<std::pair<std::string, std::string> > const& files)
{
    KEL::MemStream* pOutput = new KEL::MemStream();
    // The holder shares ownership of the output with the compiler, so pOutput is still valid when
    // its bytes are copied at the end. The copy has to come after finish.
    KEL::SmartPtr<KEL::Stream> pHolder(pOutput);
    KEL::SmartPtr<KEL::ResourceFileCompiler> pCompiler(new KEL::ResourceFileCompiler(pHolder));
    pCompiler->begin();
    for (auto const& file : files) {
        KEL::MemStream source(const_cast<char*>(file.second.data()), (int)file.second.size());
        pCompiler->addFile(&source, file.first.c_str());
    }
    pCompiler->finish();
    return bytesOf(*pOutput);
}

// A name of a string's first buffer size (36 bytes), and a long text.
std::string const NAME_36 = "images/abcdefghijklmnopqrstuvwxyz012";
// At 200 characters this is well past the 36 bytes of a first buffer, so a string read from it has
// to grow.
std::string const TEXT_200(200, 't');

Inputs resourceFileSeeds()
{
    // An entry whose zlib check no longer matches its bytes: the last byte
    // before the index changed.
    std::string sBadCheck = archive({{"a.txt", "hello"}});
    // Takes the low two bytes of the index offset stored at byte 8, low byte first: 2c 01 would
    // give 0x012c, or 300. Two bytes are enough while this archive stays below 64 KiB. The casts
    // to unsigned char keep a byte of 0x80 or more from being widened as a negative number.
    size_t nIndex = (unsigned char)sBadCheck[8] | (size_t)(unsigned char)sBadCheck[9] << 8;
    sBadCheck[nIndex - 1] ^= 0x01;
    return {
        archive({}),
        archive({{"a.txt", "hello"}}),
        archive({{"Images/Logo.PNG", "logo bytes"}, {NAME_36, TEXT_200}, {"empty", ""}, {"a.txt", "again"}}),
        sBadCheck,
    };
}

Inputs objectStreamSeeds()
{
    // These must keep the order of the shapes in the object stream target, which picks its reader
    // from the first byte. A shape added there needs its number here too.
    enum { STRINGS, STRING_LIST, INT_LIST, NESTED_LIST, STRING_TABLE, INT_TABLE, ENTRY_LIST };
    // Puts the selector byte in front of the stream, so the int list starts with the byte 2.
    auto shaped = [](char nShape, std::string const& sBytes) { return std::string(1, nShape) + sBytes; };
    KEL::List<KEL::String> lStrings;
    lStrings.addTail("one");
    lStrings.addTail(NAME_36.c_str());
    lStrings.addTail("");
    KEL::List<int> lInts;
    lInts.addTail(1);
    lInts.addTail(-7);
    KEL::List<KEL::List<KEL::String> > lNested;
    lNested.addTail(lStrings);
    lNested.addTail(KEL::List<KEL::String>());
    KEL::Hash<KEL::String, KEL::String> hStrings(97);
    hStrings.setAt("Fullscreen", "TRUE");
    hStrings.setAt(NAME_36.c_str(), TEXT_200.c_str());
    KEL::Hash<KEL::String, int> hInts(97);
    hInts.setAt("a", 1);
    hInts.setAt("b", 2);
    // The entry lives on the stack and the list holds only its address. That is enough because the
    // writer lambdas run while the returned list is being built, before this function ends.
    KEL::ResourceFileEntry entry;
    entry.m_sName = "a.txt";
    entry.m_nOffset = 12;
    entry.m_nSize = 5;
    entry.m_bCompressed = true;
    KEL::List<KEL::ResourceFileEntry*> lEntries;
    lEntries.addTail(&entry);
    // A null pointer among the entries covers the case of a reference to no object.
    lEntries.addTail(nullptr);
    lEntries.addTail(&entry); // a back-reference
    return {
        shaped(STRINGS, objectStream([&](KEL::ObjectStreamer& s) {
                   s << "abc";
                   s << NAME_36.c_str();
                   s << TEXT_200.c_str();
               })),
        shaped(STRING_LIST, objectStream([&](KEL::ObjectStreamer& s) { s << lStrings; })),
        shaped(INT_LIST, objectStream([&](KEL::ObjectStreamer& s) { s << lInts; })),
        shaped(NESTED_LIST, objectStream([&](KEL::ObjectStreamer& s) { s << lNested; })),
        shaped(STRING_TABLE, objectStream([&](KEL::ObjectStreamer& s) { s << hStrings; })),
        shaped(INT_TABLE, objectStream([&](KEL::ObjectStreamer& s) { s << hInts; })),
        shaped(ENTRY_LIST, objectStream([&](KEL::ObjectStreamer& s) { s << lEntries; })),
    };
}

Inputs zstreamSeeds()
{
    // The levels cover the best compression (9), the fastest (1) and none (0). Level 0 stores the
    // 5000 bytes as they are, and reading them back through the target's 3000-byte buffer takes at
    // least two reads. The first seed is a stream with no content at all.
    return {compressed("", 9), compressed("hello hello hello", 9), compressed(TEXT_200 + NAME_36, 1),
            compressed(std::string(5000, 'z'), 0)};
}

Inputs configSeeds()
{
    // A configuration seed has two layers: the table is written as an object stream first, and
    // that stream is then compressed. The second table pairs a 36-character key with a value of
    // the same length, and a one-letter key with the 200-character text.
    KEL::Hash<KEL::String, KEL::String> hDefaults(97);
    hDefaults.setAt("Fullscreen", "TRUE");
    hDefaults.setAt("SoundVolume", "255");
    hDefaults.setAt("MusicVolume", "255");
    hDefaults.setAt("CustomCursor", "YES");
    KEL::Hash<KEL::String, KEL::String> hLong(97);
    hLong.setAt(NAME_36.c_str(), NAME_36.c_str());
    hLong.setAt("K", TEXT_200.c_str());
    return {compressed(objectStream([&](KEL::ObjectStreamer& s) { s << hDefaults; }), 9),
            compressed(objectStream([&](KEL::ObjectStreamer& s) { s << hLong; }), 9)};
}

Inputs tokenFileSeeds()
{
    // The first text mixes both kinds of line end. In the second, the doubled backslash is a
    // single one in the file, so one hash sign is escaped and the next starts a comment; its last
    // line has a leading tab and trailing spaces.
    return {
        "# a comment\nContext menu\nBackgroundMusic track1\r\nBackgroundMusicDelay 1 3\n",
        "key value\nother \\# not a comment # comment\n\tindented\tline  \n",
    };
}

Inputs scriptSeeds()
{
    // The second script calls Tpl in lower case with twelve arguments, the last being L, to go
    // with the $12 in its body. The third calls one template from inside another, and the last one
    // includes itself, which tests the reader's handling of endless inclusion.
    return {
        "DefTemplate row\nPlace $1 $2\nEndTemplate\n@row {01,03} x\nTemplate row a b\n",
        "DefTemplate Tpl\nNote $0 $12 $1x $z $@\nEndTemplate\n@tpl a 2 3 4 5 6 7 8 9 10 11 L\n",
        "DefTemplate inner\nText in $1\nEndTemplate\nDefTemplate outer\n@inner $1\nText out [$1 b]\n"
        "EndTemplate\n@outer {1,2}\n",
        "ProcessGroups true\nText [big red] (a or not b)\nProcessGroups false\nText [a b]\n",
        "Point 1 2\nRect 10 20 0 0\nBool yes\nNumber 12 3.5\nText Hello World\nInclude other.txt\n",
        // The fuzz target serves "other.txt" and the input itself as "self.txt".
        "Include other.txt\n@shared a [b c] d\nText after\n",
        "Text before\nInclude self.txt\n",
    };
}

Inputs puzzleDefinitionSeeds()
{
    // The second text gives both spellings, NonSkipable and NonSkippable, and DragStyle with two
    // values and with none. The third uses the font name Theme::Default, which the target's theme
    // sets, and places a picture through a template with an argument in braces.
    return {
        "Offset 10 20\nBackground bg 0 0\nBackground bg\nForeground fg 5 5\nForegroundUntilEnd fg 1 1\n"
        "EndForeground end 100 100\nEndForegroundFadeIn yes\nEndForegroundsTime 0.5\nSfxWin win\n"
        "SfxEndForeground ding\nTimeToEnd 2\nTimeToEndSkipMin 0.5\nClipRect 0 0 300 200\n",
        "NonSuspendable\nNonSkipable\nNonSkippable\nNonHintable\nSetUIOffset 3 4\n"
        "DragStyle dragdrop PICKDROP\nDragStyle\nEndForegroundWaitClick true\n",
        "AddLabel PZHint 10 10 5 200 Theme::Default 2\nAddTextArea Theme::Default PZSkip 0 0 100 40 6 2\n"
        "DefTemplate piece\nForeground $1 $2 $3\nEndTemplate\n@piece {1,3} 10 20\n",
    };
}

Inputs aliasSeeds()
{
    // Both files hold a cycle. In the first, logo leads to a.txt, which leads to b.txt and back to
    // a.txt if names are matched without regard to case; in the second, x and y name each other.
    return {"# name alias\nlogo a.txt\nA.TXT b.txt\nb.txt a.txt\n", "x y\ny x\n"};
}

Inputs soundtrackSeeds()
{
    // The two contexts of the first script share track2, and the second script builds its context
    // and track names from the same template argument.
    return {
        "Context menu\nBackgroundMusic track1\nBackgroundMusic track2\nBackgroundMusicDelay 1 3\n"
        "RandomSound chime 4 8\nContext scene\nBackgroundMusic track2\nLoop true\nEnvironmentSound wind\n",
        "DefTemplate ctx\nContext $1\nBackgroundMusic music$1\nEndTemplate\n@ctx {1,3}\n",
    };
}

Inputs xmlSeeds()
{
    // The last document has a tag name, an attribute name, an attribute value and a text of 36
    // characters each, the size of a string's first buffer. The second has uneven spaces around
    // its equals signs, a CDATA part with markup in it, an empty element and text after it.
    return {
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings>\n  <!-- menu -->\n"
        "  <string id=\"play\"><text>Play &amp; win</text></string>\n</strings>\n",
        "<a x=\"1\" y = \"2\"><![CDATA[<b>]]><br />tail &lt;&gt;&quot;&apos;</a>",
        "<abcdefghijklmnopqrstuvwxyz0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789="
        "\"abcdefghijklmnopqrstuvwxyz9876543210\">0123456789abcdefghijklmnopqrstuvwxyz"
        "</abcdefghijklmnopqrstuvwxyz0123456789>",
    };
}

Inputs expressionSeeds()
{
    // Besides the plain operators, these cover a name with a dot, doubled brackets and a doubled
    // not.
    return {"a", "a and b or c", "not (a or b) and Item.Found", "((a))", "not not a or (b and (c or d))"};
}

// A ".subimage" text, a zero byte, a ".spec" text (see the image side
// file target); the cuts use the built-in pictures.
Inputs imageFileSeeds()
{
    // Built by count, because the literal "\0" appended as a C string would add nothing. The first
    // seed below has no zero byte and so no second part, while the last one starts with it and so
    // has an empty first part.
    std::string const Z(1, '\0');
    return {"empty 0 0 2 2",
            "empty 1 0 1 2" + Z + "vcanvas 8 8 3 2\n",
            "Corvane::SystemFont 0 0 16 16" + Z + "# the block and its canvas\nvcanvas 48 48 6 41\n",
            "greyoverlaypatch 2 2 40 3" + Z + "vcanvas 4 4 0 0\nvcanvas 64 48 12 9\n",
            Z + "vcanvas 2 2 0 0\n"};
}

// Lines whose numbers lie at the ends of the int range and of the data
// ranges, for the readers that check them (the corpora also hold the
// shipped files of each reader).
Inputs animNumberSeeds()
{
    // 2147483641 is 6 below the largest int, so adding a small width or offset to it passes the
    // limit. 1048577 is one more than 2 to the power of 20, and 1e39 is too large for a float,
    // whose largest value is about 3.4e38.
    return {"load a\nblit a b 2147483641 0\nrblit a b 0 -2147483648\n",
            "load a\ninspos -2147483648 0 a\ninspos right+1048576 bottom-1048577 a\nseq s fps nan\nadd a\n",
            "load a\nload b\nblit a b 1048576 -1048576\ninspos contents_center+2147483647 0 a\n"
            "multiplyalpha 1e39 a\nfps inf\nmadd f -2147483648 2147483647\n"};
}

Inputs emitterNumberSeeds()
{
    // 2147483648 is one more than the largest int, while 1e30 still fits a float.
    return {"image glow 2147483647\nmaxparticles 4\nlifetimerange 1 2\n",
            "emitter fuzz.emitter -2147483648\nradiusrange 0 1e30\nemitanglerange 0 2147483648\n",
            "image glow 1048576\nmaxparticles 2147483647\nminparticles -1\nlifetimerange nan inf\n"
            "speedrange -1048576 1048576 0 1\neffectscale 1048576\n"};
}

Inputs sceneNumberSeeds()
{
    // The emitter commands name puff because the scene target serves a file for it and passes
    // those commands on to the scene. They sit under a Click action, which the target sets off by
    // clicking the items.
    return {"Background bg\nGroup g\nItem i\nLayer 2147483647\nSelectedOffset 0 -2147483648\n",
            "OffsettedBackground b 2147483647 0\nMagGlass lens 0 0 2 2147483647 2147483647 0 9\n",
            "Background bg\nMagGlass 0 0 t 0 2 1 0 9\nMagGlass lens 0 0 nan 4096 4096 1048576 -1048576\n",
            "Background bg\nGroup g\nItem i\nLayer 1048576\nAction Click\nDo emitteronce puff 1 2 2147483647 5\n"
            "Do emitteronce puff 1048576 -1048576 1048576 100000\nDo addparticleemitter puff 2147483647 0 0 p 86400\n"
            "Do additememitter puff i 1048576 n 99999999\nDo wait inf\nDo enablescopeeffect\n",
            "Background bg\nAnimation a.anim 2147483647\nPool 2147483648\n"};
}

Inputs themeNumberSeeds()
{
    return {"imageinspos empty 0 -2147483648\nbuttoncap 2147483647\n",
            "buttonstyle x\nbuttonimage normal greyoverlaypatch\nresizebuttons true\nbuttoncap 16384 1\n"
            "buttontextoffset normal 2147483647 0\nframestyle f\nframe top greyoverlaypatch\n"
            "frame back empty\nborder_udlr 1 2 3 -2147483648\n",
            "buttonstyle y\nbuttonimage normal greyoverlaypatch\nbuttonimage pushed empty\nbuttoncap 2 3\n"
            "tilecenter true\nframestyle g\nframe ul empty\nframe top greyoverlaypatch fixed\n"
            "frame back greyoverlaypatch\ncursor hand empty 0 2147483648\nsliderscale 1 nan\n"
            "sliderrange -1048576 1048576\n"};
}

std::string be32(unsigned int n)
{
    // Highest byte first, as PNG stores its numbers; each cast keeps the low eight bits. 16385
    // gives 00 40 01 with a further 00 in front.
    return std::string{(char)(n >> 24), (char)(n >> 16), (char)(n >> 8), (char)n};
}

// A PNG chunk; nLength stands in the file in place of the true length.
std::string pngChunk(char const* psType, std::string const& sBody, long long nLength = -1)
{
    // The check value of a PNG chunk covers its type and body but not its length. A false length
    // therefore leaves the check right for the bytes that are really there.
    std::string sTyped = std::string(psType, 4) + sBody;
    unsigned int nCrc = (unsigned int)crc32(0, (Bytef const*)sTyped.data(), (uInt)sTyped.size());
    // Any negative nLength means the true size. The parameter is a long long so that -1 stays
    // distinct from every 32-bit length.
    return be32(nLength < 0 ? (unsigned int)sBody.size() : (unsigned int)nLength) + sTyped + be32(nCrc);
}

// Pictures whose headers declare more than they hold, or sizes beyond the
// loaders' limit.
Inputs pictureSeeds()
{
    std::string const SIGNATURE("\x89PNG\r\n\x1a\n", 8);
    auto header = [](unsigned int nWidth, unsigned int nHeight) {
        // The bytes after the sizes declare 8 bits per channel and colour type 6, which is red,
        // green, blue and alpha.
        return pngChunk("IHDR", be32(nWidth) + be32(nHeight) + std::string{8, 6, 0, 0, 0});
    };
    // 129 bytes whose data chunk claims 0x4A000048 bytes.
    std::string sClaim = SIGNATURE + header(16, 16) + pngChunk("IDAT", std::string(84, 'x'), 0x4A000048);
    // The signature takes 8 bytes, the header chunk 25 and the data chunk 12 + 84 = 96, which
    // makes 129. The file ends there, with no end chunk.
    sClaim.resize(129);
    std::string sWide = SIGNATURE + header(16385, 1) + pngChunk("IDAT", "xx") + pngChunk("IEND", "");
    // Each side is one less than in the picture above, but together they make 268435456 pixels, or
    // 1 GiB at four bytes each.
    std::string sVast = SIGNATURE + header(16384, 16384) + pngChunk("IDAT", "xx") + pngChunk("IEND", "");
    // A JPEG frame header: 8 bits per sample, a height of 0x4001 (16385), a width of 16 and a
    // single component.
    std::string sFrame{8, 0x40, 0x01, 0, 0x10, 1, 1, 0x11, 0};
    // The length of a JPEG segment counts its own two bytes, so the 9 bytes of the frame are
    // declared as 11. The last piece needs its count of 14 because it contains zero bytes.
    std::string sJpeg = std::string("\xFF\xD8\xFF\xC0", 4) + std::string{0, (char)(sFrame.size() + 2)} + sFrame +
                        std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00xx\xFF\xD9", 14);
    return {sClaim, sWide, sVast, sJpeg};
}

Inputs encodingSeeds()
{
    std::string sBytes;
    // Every byte value once, so the encoder meets zero, control and high bytes too.
    for (int i = 0; i < 256; ++i)
        sBytes += (char)i;
    Inputs inputs;
    for (std::string const& s : {std::string("r"), std::string("report"), sBytes})
        inputs.push_back((char const*)KEL::encodeBytes(reinterpret_cast<unsigned char const*>(s.data()), (int)s.size()));
    return inputs;
}


// "05 01 0a" -> the bytes.
std::string fromHex(std::string const& sHex)
{
    std::string sBytes, sDigits;
    for (char c : sHex)
        if (c != ' ')
            sDigits += c;
    // Works on whole pairs once the spaces are gone, so an odd last digit is dropped: "05 0" gives
    // the single byte 05.
    for (size_t i = 0; i + 1 < sDigits.size(); i += 2)
        sBytes += (char)strtol(sDigits.substr(i, 2).c_str(), nullptr, 16);
    return sBytes;
}

// A case record of a new profile, without a scene (48 bytes).
std::string newCaseRecord(bool bOpen)
{
    // Other seeds patch this record by position, so its layout must not shift: the clock is at 1
    // (00 00 96 44 is 1200.0, low byte first), the node at 5, the open flag at 9, the newest
    // chapter at 20 and the time spent at 28.
    return fromHex(std::string("02 00 00 96 44 ff ff ff ff ") + (bOpen ? "01" : "00") +
                   " 00 00 ff ff ff 7f ff ff ff 7f ff ff ff ff 00 00 00 00 00 00 00 00 00 00 00 00"
                   " 00 00 00 00 00 00 00 00 00 00 00 00");
}

// The list of the five case records of a new profile, objects nFirst on.
std::string newCaseList(int nFirst)
{
    std::string sList = fromHex("00 14 05");
    // Each record follows its object number, held in one byte with three zeros after it. Only the
    // first case is open.
    for (int i = 0; i < 5; ++i)
        sList += fromHex("00") + std::string(1, (char)(nFirst + i)) + fromHex("00 00 00") + newCaseRecord(i == 0);
    return sList;
}

// A scene state: the engine's part, one label, two letters and the rest.
std::string sceneBody(int nFirstIndex)
{
    // The scene uses three object numbers in a row from nFirstIndex. Each word is preceded by its
    // length, such as 06 before Teapot, so a changed word needs its length byte changed as well.
    std::string sIndex(1, (char)nFirstIndex);
    return fromHex("01 12 04") + "data" + fromHex("00 00 00 00 00 00 14 01 00") + sIndex + fromHex("00 00 00") +
           fromHex("12 02") + "ae" + fromHex("12 06") + "Teapot" + fromHex("00 01 02 03 04 01 00 00 00 01 00 00 00 12 06") +
           "teapot" + fromHex("00 14 02 00") + std::string(1, (char)(nFirstIndex + 1)) + fromHex("00 00 00") +
           fromHex("9a 99 19 3e 12 01 45 01 00") + std::string(1, (char)(nFirstIndex + 2)) +
           fromHex("00 00 00 00 00 00 00 12 01 41 00 01 28 00 00 00 02 00 00 00 01");
}

// Payloads of the profiles blob (before escaping): none, one plain
// "abc" (its body read as a game profile fails), one and two new game
// profiles, and one written with big-endian integers.
Inputs profileSeeds()
{
    std::string sNewAbc = fromHex("12 03 61 62 63 00 12 03 61 62 63 01 00 00 00 01 00 00 00 00 00 00 00 00 00 01 00 14 00"
                                  " 00 00 00 00") +
                          newCaseList(1) + fromHex("00");
    // The cases here are numbered 7 to 11, past the 1 to 5 of "abc", for the payload in which this
    // profile follows that one. 0a is the length of tipfirstho.
    std::string sNewDe = fromHex("12 02 64 65 00 12 02 64 65 01 00 00 00 01 00 00 00 00 00 06 00 00 00 01 00 14 01 12 0a") +
                         "tipfirstho" + fromHex("00 00 96 44") + newCaseList(7) + fromHex("00");
    std::string sBigEndian = fromHex("05 00 00 00 01 12 03 61 62 63 00 12 03 61 62 63 00 00 00 01 00 00 00 01 00 00 00"
                                     " 00 00 00 00 00 00 01 00 14 00 00 00 00 00") +
                             newCaseList(1) + fromHex("00");
    // The first case of "abc" with a time spent of 4.96e27.
    std::string sBadTime = sNewAbc;
    std::string sFirstCase = newCaseRecord(true);
    // Only the first case is open, so searching for an open record finds that one. The four bytes
    // at 28 are replaced by four others, which leaves every later position unchanged.
    sBadTime.replace(sBadTime.find(sFirstCase) + 28, 4, fromHex("87 36 80 6d"));
    // The profile count follows the leading 05 in four bytes, low byte first, and must agree with
    // the number of profiles appended.
    return {fromHex("05 00 00 00 00"), fromHex("05 01 00 00 00 12 03 61 62 63 00 12 03 61 62 63"),
            fromHex("05 01 00 00 00") + sNewAbc, fromHex("05 02 00 00 00") + sNewAbc + sNewDe, sBigEndian,
            fromHex("05 02 00 00 00") + sNewDe + sBadTime};
}

// Records after their selector byte: a case record by value (00 and the
// body), without and with a scene; a scene state; a list of case records.
Inputs recordSeeds()
{
    // Damaged case records: the clock (at 1) or the time spent (at 28)
    // 4.96e27, not a number, the node (at 5) far past any case's steps or
    // below -1, the newest journal chapter (at 20) the largest int or
    // below -1, the oldest readable one (at 24) the largest int.
    auto changed = [](size_t nAt, char const* psHex) {
        // nAt counts from the start of the record, not of the seed, which has two bytes in front.
        // changed(5, "fe ff ff ff") sets the node to -2 at byte 7 of the seed.
        std::string sRecord = newCaseRecord(true);
        std::string sBytes = fromHex(psHex);
        return fromHex("00 00") + sRecord.replace(nAt, sBytes.size(), sBytes);
    };
    // Among the floats, 00 00 c0 7f is not a number and 00 00 80 ff is minus infinity. For the
    // record with a scene, substr(1) drops the leading 02, and the zeros and the scene take its
    // place.
    return {changed(1, "87 36 80 6d"), changed(1, "00 00 c0 7f"), changed(28, "87 36 80 6d"),
            changed(28, "00 00 80 ff"), changed(5, "00 00 00 7f"), changed(5, "fe ff ff ff"),
            changed(20, "ff ff ff 7f"), changed(20, "fe ff ff ff"), changed(24, "ff ff ff 7f"),
            fromHex("00 00") + newCaseRecord(false),
            fromHex("00 00 00 00 00 00 00") + sceneBody(1) + newCaseRecord(true).substr(1),
            fromHex("01 00") + sceneBody(0), fromHex("02") + newCaseList(0)};
}

void writeCorpus(std::string const& sFolder, std::string const& sTarget, Inputs const& inputs)
{
    std::string sDir = sFolder + "/" + sTarget;
    // Each call makes one level only, so the parent of the output folder must exist. The results
    // are not looked at: a folder that is already there is fine, and one that could not be made
    // shows up when the file in it fails to open.
    mkdir(sFolder.c_str(), 0755);
    mkdir(sDir.c_str(), 0755);
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::string sPath = sDir + "/seed-" + std::to_string(i);
        // Binary mode keeps line ends and zero bytes as they are.
        std::ofstream out(sPath, std::ios::binary);
        out << inputs[i];
        if (!out) {
            std::cerr << "make_seeds: cannot write " << sPath << "\n";
            exit(1);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: make_seeds OUTPUT_FOLDER [TEXT_FILE...]\n";
        return 2;
    }
    // All the text files are read before anything is written, so an unreadable one ends the run
    // with no corpus touched.
    Inputs texts;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::cerr << "make_seeds: cannot read " << argv[i] << "\n";
            return 1;
        }
        texts.push_back(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    try {
        std::string sOut = argv[1];
        Inputs tokenFiles = tokenFileSeeds();
        // The texts go after the built-in seeds, whose file numbers therefore stay the same
        // whatever is passed in. With two built-in token files, the first text becomes seed-2
        // there; among the seven scripts it becomes seed-7.
        tokenFiles.insert(tokenFiles.end(), texts.begin(), texts.end());
        Inputs scripts = scriptSeeds();
        scripts.insert(scripts.end(), texts.begin(), texts.end());
        writeCorpus(sOut, "kel_resourcefile", resourceFileSeeds());
        writeCorpus(sOut, "kel_objectstream", objectStreamSeeds());
        writeCorpus(sOut, "kel_zstream", zstreamSeeds());
        writeCorpus(sOut, "kel_tokenfile", tokenFiles);
        writeCorpus(sOut, "kel_xml", xmlSeeds());
        writeCorpus(sOut, "kel_expression", expressionSeeds());
        writeCorpus(sOut, "kel_encoding", encodingSeeds());
        writeCorpus(sOut, "engine_config", configSeeds());
        Inputs imageFiles = imageFileSeeds();
        // These two join the built-in image seeds with numbers at and past the ends of the int
        // range, and with 1048576 on both sides of zero.
        imageFiles.push_back("empty 2147483647 0 -2147483648 2" + std::string(1, '\0') + "vcanvas 2147483648 4 0 0\n");
        imageFiles.push_back("empty 1048576 -1048576 1048576 1" + std::string(1, '\0') + "vcanvas 1048576 4 -1048576 0\n");
        writeCorpus(sOut, "engine_imagefiles", imageFiles);
        writeCorpus(sOut, "engine_anim", animNumberSeeds());
        writeCorpus(sOut, "engine_emitter", emitterNumberSeeds());
        writeCorpus(sOut, "ho_scene", sceneNumberSeeds());
        writeCorpus(sOut, "engine_theme", themeNumberSeeds());
        writeCorpus(sOut, "engine_fontimage", pictureSeeds());
        Inputs aliases = aliasSeeds();
        aliases.insert(aliases.end(), texts.begin(), texts.end());
        writeCorpus(sOut, "engine_aliases", aliases);
        writeCorpus(sOut, "engine_scriptreader", scripts);
        writeCorpus(sOut, "ho_puzzledefinition", puzzleDefinitionSeeds());
        Inputs soundtracks = soundtrackSeeds();
        soundtracks.insert(soundtracks.end(), texts.begin(), texts.end());
        writeCorpus(sOut, "engine_soundtrack", soundtracks);
        writeCorpus(sOut, "game_profiles", profileSeeds());
        writeCorpus(sOut, "game_records", recordSeeds());
    } catch (KEL::Exception& e) {
        // Reached when one of the system's writers throws while seeds are being made. Corpora
        // written before that point stay on disk.
        std::cerr << "make_seeds: " << e.getMessage() << "\n";
        return 1;
    }
    return 0;
}
