// The renderer of the burn wizard's job: a slideshow (or a list of video files) converted into one
// MPEG, AVI, WMV or MP4 file through the media conversion library. The video source walks the job's
// frame list and composes every picture on the project background with margins, logo, fades,
// transitions and motion effects; the video function draws captions on the output frames; the audio
// source hands out the music, the videos' soundtracks and silence. Segmented runs cut a slideshow at
// its video frames. Everything runs headless. The calling thread walks the frame list a few items
// ahead of the encoder and waits: the photos are composed on worker threads, and every output picture
// (transition, reveal and pan and zoom steps, stills, logo, captions) is drawn on the renderer's draw
// lane (FrameDrawLane.h), in order; they are handed over in that order (see TVideoRenderHost for what
// that asks).
#pragma once

#include "model/ProjectTypes.h"
#include "output/OutputFormats.h"
#include "output/VideoRenderHost.h"
#include "platform/Mcl.h"
#include "render/MotionEffects.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

namespace vtl {

class TBurnDiskJob;
class TMclSource;
class TIETransitionEffects;
class TIEFunctions;

// The user's settings a conversion reads, filled by the renderer's owner from the stored settings
// (SetSettings); a conversion copies them when it starts, so the windows may change theirs meanwhile.
// The defaults are those of a first start.
struct TRenderSettings
{
    bool MCLDebugLogging = false;
    bool AdvancedDebugLogging = false;
    bool UseAC3ForDVDMPEGAudio = false;
    int OverrideAspectRatio = 0;
    bool ContinueVideoUntilAudioStops = false;
    int BitmapMemoryHandling = 1; // 0 extra safe, 1 typical, 2 extra memory
    bool DisplayExtraBurnDetails = false;
    // The zoom-in level of the named motion effects in percent, as the preview takes it.
    int MotionEffectZoomInLevel = DefaultMotionEffectZoomInLevel;
    // The folder of the program's logs: the media library's debug log goes there (MCLDebugLogging).
    QString LogFolder;
    // Seconds of a truncated test run, -1 none: the conversion takes it from its job.
    int PreviewLengthLimit = -1;
};

// Step positions of the effects on the engine's scale of 0 to 1024.
constexpr int EffectStepScale = 1024;
// Position of transition step (1 .. count) with the last held steps at the end.
int TransitionStepPosition(int step, int count, float holdShare);
// Position of motion step (0 .. lastStep).
int MotionStepPosition(int step, int lastStep);

// The file a conversion that had to split its output writes the second part to: the output file with
// ".part02" before its extension.
QString SplitPartFileName(const QString &outputFile);

// Draws a stored caption over an encoded frame of a video: moved in from the frame's edges by the
// output's margins (percent) and the caption margin, at the size a frame composed at composed pixels
// gives it (the caption routine of the preview, so a caption looks as it did there).
void DrawVideoCaption(QImage &image, const QString &caption, const TFrameCaptions &captions, QPoint margins,
                      QSize composed);

// A frame a conversion had to leave out: its place in the job's frame list and its file.
struct TLeftOutFrame
{
    int Index = -1;
    QString File;
};

// Where the pictures of the slideshow are composed.
enum class TComposeThreading
{
    Ahead,        // on worker threads and the draw lane, a few frames ahead of the encoder, handed over
                  // in order
    CallingThread // all on the thread that runs the conversion, one item at a time (the reference
                  // for checks)
};

// What one video file is made of: the slideshow's music (none: no music) or the videos' own sound,
// the slideshow's length, whether the music loops, whether the walk goes on from the last file, and
// for a single video the source videos (one a line) instead of the frame list.
struct TVideoFileConversion
{
    const QStringList *MusicFiles = nullptr;
    bool UseVideoSoundtracks = false;
    float SlideshowLength = 0;
    bool LoopMusic = false;
    bool Continuation = false;
    bool SingleVideo = false;
    QString SourceVideos{};
};

class TVideoRenderer
{
public:
    // Job and host are not owned; no host gives the job's (TBurnWizardHost::CreateRenderHost).
    explicit TVideoRenderer(TBurnDiskJob &job, TVideoRenderHost *host = nullptr);
    ~TVideoRenderer();
    TVideoRenderer(const TVideoRenderer &) = delete;
    TVideoRenderer &operator=(const TVideoRenderer &) = delete;

    // One output video file from the job's frame list (or from the source videos of a single video);
    // true when a non-empty file was made and the run was neither cancelled nor failed.
    [[nodiscard]] bool ConvertToVideoFile(const QString &outputFile, const TVideoFileConversion &conversion);
    [[nodiscard]] bool ConvertSingleVideoFile(const QString &outputFile, const QString &sourceVideos,
                                              bool continuation);
    // The slideshow as segments cut at its video frames; titlesXML gets the DVD title elements.
    [[nodiscard]] bool ConvertToMultipleVideoFiles(QStringList &videoFiles, QStringList &generatedFiles,
                                                   bool convertVideos, QString &titlesXML);

    // The walk of the video source: reset (as a conversion does before it starts) and one request.
    void ResetWalk(bool continuation);
    void VideoSourceCBF(TMclSource *source);

    // Stops a running conversion and marks the job cancelled.
    void StopConversion();
    void SetComposeThreading(TComposeThreading threading);
    // The memory the pictures composed ahead may take at once (768 MB unless set; one picture always
    // may), and the most they were counted for at once since the renderer was made.
    void SetPictureMemoryBudget(std::size_t bytes);
    [[nodiscard]] std::size_t PicturePeakMemory() const;
    // Where the frames are encoded (the conversion's own thread by default; the output is the same).
    void SetEncoding(TMclEncoding encoding);

    // Composes an image file on the background at size; false (logged) on failure.
    [[nodiscard]] bool CreateVideoFrameImage(const QString &file, QImage &bitmap, QSize size,
                                             const TRect &displayRect, const TVtlBackground &background,
                                             int horzMargin, int vertMargin);

    // The square-pixel composition size and the encoded frame size of the job's output.
    QSize GetImageDimensions() const;
    QSize GetVideoDimensions() const;
    // MPEG aspect code of a format: 1 square pixels, 2 4:3, 3 16:9.
    int GetMPEGAspectCode(TSlideshowFormat code) const;

    // What the last conversion did.
    int EncodedFrameCount() const;
    const QStringList &AudioFiles() const;
    float AudioTotal() const;
    // Output frames at which a chapter starts (forced key frames) in the last conversion.
    const QList<int> &ChapterFrames() const;
    // The settings of the conversions to come, and those of the last one started.
    void SetSettings(const TRenderSettings &settings);
    const TRenderSettings &Settings() const;
    // The frames left out of the conversions (they could not be loaded and the user went on), in
    // order, until cleared; the creation job clears them when it starts.
    const QList<TLeftOutFrame> &LeftOutFrames() const;
    void ClearLeftOutFrames();
    // The last conversion was a "Test..." run cut short at its length limit.
    bool PreviewTruncated() const;
    // Pictures handed over by the video source: "T" transition, "M" motion, "R" reveal, "S" still,
    // "V" video, in order (kept for checks of the sequencing).
    const QStringList &SourceItems() const;

private:
    class TImpl;
    std::unique_ptr<TImpl> d;
};

} // namespace vtl
