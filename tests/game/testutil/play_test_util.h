// The play mode's tests without a window: the scene fixture's application
// over in-memory pictures and scripts, with a theme whose task-line fonts
// measure every byte (size 12: 12 pixels wide, 12 high), the task line's
// pictures, a string table, and a play mode that shows its fields.
#ifndef TESTS_GAME_PLAY_TEST_UTIL_H
#define TESTS_GAME_PLAY_TEST_UTIL_H

#include "ho/testutil/scene_test_util.h"
#include "engine/testutil/text_test_util.h"

#include "game/play/playmode.h"
#include "engine/ui/theme.h"
#include "engine/sound/dummyaudio.h"
#include "engine/app/rescache.h"
#include "engine/sound/soundtrackmanager.h"

#include <string>
#include <vector>

namespace playtest {

class TestPlayMode : public PlayMode {
public:
    explicit TestPlayMode(char const* psFile) : PlayMode(psFile) {}

    using PlayMode::m_bRibbonFound;
    using PlayMode::m_bTaskLineVisible;
    using PlayMode::m_hEnvSounds;
    using PlayMode::m_hFoundDialogs;
    using PlayMode::m_lMusic;
    using PlayMode::m_lRandomSounds;
    using PlayMode::m_lShownLabels;
    using PlayMode::m_lTaskGroups;
    using PlayMode::m_lTaskLabels;
    using PlayMode::m_nMusicNext;
    using PlayMode::m_pItemCountLabel;
    using PlayMode::m_pMusicTimer;
    using HiddenObjectCore::m_bBusy;
    using HiddenObjectCore::m_hAllItems;
    using HiddenObjectCore::m_lConditions;
    using HiddenObjectCore::m_lAllGroups;
    using HiddenObjectCore::m_lSceneItems;
    using HiddenObjectCore::m_pBackground;
    using HiddenObjectCore::m_Random;

    HOItemPtr item(char const* psId) { return m_hAllItems.getAt(psId); }

    // The labels' texts as shown, in display order.
    std::vector<std::string> shownTexts()
    {
        std::vector<std::string> v;
        for (int i = 0; i < m_lTaskLabels.getLength(); ++i)
            v.push_back((char const*)m_lTaskLabels.getAt(i)->m_pLabel->getText());
        return v;
    }
    std::vector<std::string> labelNames()
    {
        std::vector<std::string> v;
        for (int i = 0; i < m_lTaskLabels.getLength(); ++i)
            v.push_back((char const*)m_lTaskLabels.getAt(i)->m_sName);
        return v;
    }
};

// Silent samples and music (the dummy driver's) on channels and a music
// line the test sets: a play goes to the channel asked for, or to the first
// free one of 0 to 15, and is recorded as "<sample> <channel>".
// A silent sample that keeps the name it was loaded under.
class NamedSample : public Sample {
public:
    explicit NamedSample(char const* psName) { m_sName = psName; }
    float getVolume() override { return 1.0f; }
    void setVolume(float) override {}
};

class NamedSampleLoader : public IResourceLoader<Sample> {
public:
    Sample* load(char const* psName) override { return new NamedSample(psName); }
    bool exists(char const*) override { return true; }
};

class PlayAudio : public DummyAudioDriver {
public:
    NamedSampleLoader m_samples;
    IResourceLoader<Sample>* getSampleLoader() override { return &m_samples; }

    std::vector<std::string> m_plays;
    bool m_abBusy[16] = {};
    bool m_bMusic = false;

    int playSample(KEL::SmartPtr<Sample> pSample, bool, int nChannel) override
    {
        if (nChannel < 0)
            for (int c = 0; c < 16 && nChannel < 0; ++c)
                if (!m_abBusy[c])
                    nChannel = c;
        if (nChannel < 0 || nChannel >= 16)
            return -1;
        m_abBusy[nChannel] = true;
        m_plays.push_back(std::string(notNULL(pSample) ? (char const*)pSample->getName() : "?") + " " +
                          std::to_string(nChannel));
        return nChannel;
    }
    void playMusic(KEL::SmartPtr<Music>, bool) override { m_bMusic = true; }
    bool isChannelPlaying(int nChannel) override { return nChannel >= 0 && nChannel < 16 && m_abBusy[nChannel]; }
    bool isMusicPlaying() override { return m_bMusic; }
};

class PlayFixture : public scenetest::SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        try {
            setUpWorld();
        } catch (KEL::Exception& e) {
            FAIL() << e.getMessage();
        }
    }
    void setUpWorld()
    {
        // The fake video driver has no cursor sprite: the system cursor.
        m_pApp->setConfig("CustomCursor", "NO");
        m_pFactory = new texttest::SizedFakeFactory;
        // The theme's built-in default font reads this picture: two lines of
        // the font-image layout (their markers in column 0) with an "A" each.
        imagetest::library().mPictures["corvane::systemfont"] = imagetest::Picture{8, 8, true, [](int x, int y) {
            bool bOn = (x == 0 && y % 4 == 0) || (x == 0 && y % 4 == 3) || (x == 2 && y % 4 != 0 && y % 4 != 3);
            return bOn ? Color(255, 255, 255, 255) : Color(0, 0, 0, 0);
        }};
        KEL::SmartPtr<Theme> pTheme(new Theme());
        KEL::List<KEL::String> lArgs;
        lArgs.addTail("12");
        pTheme->setFont("TAV::ItemNames", m_pFactory->createFont(lArgs));
        pTheme->setFont("TAV::ItemCount", m_pFactory->createFont(lArgs));
        m_pApp->setTheme(pTheme);
        scenetest::addSolidPicture("item_strikethrough", 50, 2, Color(0, 0, 0, 255));
        scenetest::addSolidPicture("ui_bullet", 8, 8, Color(0, 0, 0, 255));
        scenetest::addScript("strings.txt", "AllVowels AEIOUY\xC3\x89\n"
                                             "Vowel_E E\xC3\x89\n"
                                             "HOItemCount Items: %d\n"
                                             "TASK_KEY the key\n"
                                             "F_HAMMER A hammer, found.\n");
        m_pApp->loadStringTable("strings.txt");
        // Silent samples and music, and a soundtrack manager, as the platform
        // start-up gives them.
        m_pAudio->init();
        m_pApp->m_pAudioDriver = m_pAudio;
        m_pApp->getSampleCache().setLoader(m_pAudio->getSampleLoader());
        m_pApp->getMusicCache().setLoader(m_pAudio->getMusicLoader());
        if (!m_pApp->m_pSoundtrackManager)
            m_pApp->m_pSoundtrackManager = new SoundtrackManager();
    }
    void TearDown() override
    {
        delete m_pPlay;
        m_pPlay = nullptr;
        m_pApp->setTheme(KEL::SmartPtr<Theme>());
        SceneFixture::TearDown();
        delete m_pAudio;
    }

    // A play mode that has read the script (items not placed yet).
    TestPlayMode* read(std::string const& sText)
    {
        scenetest::addScript("play.hos", sText);
        delete m_pPlay;
        m_pPlay = new TestPlayMode("play.hos");
        m_pPlay->HiddenObjectCore::onInit();
        m_pPlay->loadScene("play.hos");
        return m_pPlay;
    }

    // Read, placed and with its task line built as a fresh scene has it.
    TestPlayMode* started(std::string const& sText)
    {
        TestPlayMode* pPlay = read(sText);
        pPlay->buildFindList();
        pPlay->rebuildOpenGroups();
        pPlay->buildTaskLabels();
        pPlay->buildTaskLine();
        pPlay->shuffleTaskLine();
        pPlay->layoutTaskLine(true);
        return pPlay;
    }

    // Frames of the mode: its update and its sprites' controllers.
    void frames(int nCount, float fSeconds = 0.05f)
    {
        for (int i = 0; i < nCount; ++i)
            m_pPlay->update(fSeconds);
    }

    TestPlayMode* m_pPlay = nullptr;
    KEL::SmartPtr<texttest::SizedFakeFactory> m_pFactory;
    // Deleted after the application, which uses it to the end.
    PlayAudio* m_pAudio = new PlayAudio;
};

// A script of n groups "g0" ... with one hidden object "o<i>" each (their
// pictures made too), after the given head.
inline std::string groupsScript(int nGroups, std::string const& sHead = "")
{
    std::string s = sHead;
    std::vector<std::string> vIds;
    for (int i = 0; i < nGroups; ++i) {
        s += "Group g" + std::to_string(i) + "\nTag fixed\nItem o" + std::to_string(i) + "\n";
        vIds.push_back("o" + std::to_string(i));
    }
    scenetest::addObjectPictures(vIds);
    return s;
}

} // namespace playtest

#endif // TESTS_GAME_PLAY_TEST_UTIL_H
