// The simulated Mac's system sounds: each name is a short sound of our own, synthesized on first use
// and played through the default audio output.

#include "platform/devices/sounds.h"

#include "platform/sim/fresh_state.h"
#include "platform/sim/devices/sounds_control.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QMediaDevices>

#include <array>
#include <cmath>
#include <numbers>

namespace tumblers::platform {

namespace {

// Turns a sound name into audio: play looks up its recipe, records the name, synthesizes the
// samples unless they are cached, and hands them to output. The samples are mono 16-bit at this
// rate, and output describes the same format to the audio device, so synthesis and playback must
// change together. The played names and the cache live in SoundsState, while the silent flag is
// kept outside it.
constexpr int sampleRate = 22050;

// A sum of up to three partials under an exponential decay, optionally with a tremolo and a pitch glide.
struct Recipe {
    const char* name;
    double seconds;
    std::array<double, 3> frequencies; // 0: unused
    std::array<double, 3> levels;
    double decay;      // per second
    double tremolo;    // Hz, 0: none
    double glide;      // pitch factor reached at the end (1: none)
};

constexpr Recipe recipes[] = {
    {"Basso", 0.50, {110, 220, 330}, {1.0, 0.5, 0.2}, 6, 0, 1},
    {"Blow", 0.45, {330, 660, 0}, {1.0, 0.3, 0}, 5, 9, 1},
    {"Bottle", 0.40, {587, 1174, 0}, {1.0, 0.2, 0}, 8, 0, 1},
    {"Frog", 0.25, {196, 392, 0}, {1.0, 0.6, 0}, 9, 40, 1},
    {"Funk", 0.35, {262, 392, 523}, {1.0, 0.6, 0.3}, 9, 0, 1},
    {"Glass", 0.60, {1318.5, 2637, 3951}, {1.0, 0.45, 0.2}, 7, 0, 1},
    {"Hero", 0.90, {523.3, 659.3, 784}, {1.0, 0.8, 0.7}, 4, 0, 1},
    {"Morse", 0.15, {880, 0, 0}, {1.0, 0, 0}, 3, 0, 1},
    {"Ping", 0.50, {1760, 3520, 0}, {1.0, 0.25, 0}, 7, 0, 1},
    {"Pop", 0.08, {440, 880, 0}, {1.0, 0.3, 0}, 25, 0, 0.5},
    {"Purr", 0.45, {180, 360, 540}, {1.0, 0.5, 0.25}, 5, 28, 1},
    {"Sosumi", 0.35, {659.3, 987.8, 0}, {1.0, 0.7, 0}, 8, 0, 1},
    {"Submarine", 0.70, {392, 784, 0}, {1.0, 0.3, 0}, 4, 5, 1},
    {"Tink", 0.12, {2093, 4186, 0}, {1.0, 0.3, 0}, 30, 0, 1},
};

const Recipe* recipe(const QString& name)
{
    // The comparison is exact and case-sensitive: "Glass" is found, "glass" is not and makes play
    // return false.
    for (const Recipe& r : recipes) {
        if (name == QLatin1String(r.name))
            return &r;
    }
    return nullptr;
}

// Mono, 16-bit signed samples.
QByteArray synthesize(const Recipe& r)
{
    // A sound of 0.50 s gives 11025 samples, which take 22050 bytes.
    const int count = int(r.seconds * sampleRate);
    QByteArray pcm(count * int(sizeof(qint16)), Qt::Uninitialized);
    auto* out = reinterpret_cast<qint16*>(pcm.data());
    // Each partial carries its phase from sample to sample. With a gliding pitch, working the
    // angle out from the time alone would not add up the changing frequency correctly.
    std::array<double, 3> phase{};
    // Dividing by the sum of the levels keeps the mix within -1 to 1 however many partials a
    // recipe has.
    double total = 0;
    for (double level : r.levels)
        total += level;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / sampleRate;
        const double progress = double(i) / count;
        // Runs in a straight line from 1 towards the glide factor: with a glide of 0.5 the pitch
        // is 0.75 halfway through.
        const double pitch = 1.0 + (r.glide - 1.0) * progress;
        double value = 0;
        for (size_t p = 0; p < phase.size(); ++p) {
            if (r.frequencies[p] <= 0)
                continue;
            phase[p] += 2 * std::numbers::pi * r.frequencies[p] * pitch / sampleRate;
            value += r.levels[p] * std::sin(phase[p]);
        }
        // The short ramps at both ends start and finish the wave near zero, which avoids audible
        // clicks.
        double envelope = std::exp(-r.decay * t) * std::min(1.0, t / 0.005); // 5 ms attack
        envelope *= std::min(1.0, (r.seconds - t) / 0.02);                    // 20 ms release
        if (r.tremolo > 0)
            envelope *= 0.6 + 0.4 * std::sin(2 * std::numbers::pi * r.tremolo * t);
        // The 0.5 limits the peak to about half of the 16-bit range, so the conversion cannot
        // overflow.
        out[i] = qint16(std::lround(0.5 * 32767 * envelope * value / total));
    }
    return pcm;
}

struct SoundsState {
    QStringList played;
    QHash<QString, QByteArray> cache;
};

SoundsState& soundsState()
{
    return sim::freshState<SoundsState>();
}

// Outlives the state: tests set it once for every Mac they start.
bool silent = false;

void output(const QByteArray& pcm)
{
    auto* app = QCoreApplication::instance();
    // Asked anew for each sound, so a change of the default output applies from the next one.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    // Without an application or an output device nothing is heard, yet play still returns true.
    if (!app || device.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return;
    auto* sink = new QAudioSink(device, format, app);
    // The buffer is a child of the sink, so it lives as long as the sink reads from it and is
    // deleted with it.
    auto* buffer = new QBuffer(sink);
    buffer->setData(pcm);
    buffer->open(QIODevice::ReadOnly);
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink](QAudio::State now) {
        // The sink goes idle once the buffer has been read to its end; stopping and deleting it
        // then keeps finished sounds from piling up under the application.
        if (now == QAudio::IdleState || now == QAudio::StoppedState) {
            sink->stop();
            sink->deleteLater();
        }
    });
    sink->start(buffer);
}

} // namespace

bool SystemSound::play(const QString& name)
{
    const Recipe* r = recipe(name);
    if (!r)
        return false;
    SoundsState& s = soundsState();
    // Recorded before the silent check, so silent sounds are listed as well; unknown names have
    // already been turned away.
    s.played.append(name);
    if (silent)
        return true;
    // The samples depend on the recipe alone, so they are made once per name and reused while this
    // state lives.
    auto it = s.cache.find(name);
    if (it == s.cache.end())
        it = s.cache.insert(name, synthesize(*r));
    output(it.value());
    return true;
}

namespace sim {

QStringList playedSounds()
{
    return soundsState().played;
}

void setSoundsSilent(bool on)
{
    silent = on;
}

} // namespace sim

} // namespace tumblers::platform
