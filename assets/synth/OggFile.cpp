/*
 * Encodes mono samples as an Ogg Vorbis stream in memory and hands the bytes to writeSoundFile.
 * Samples go to the encoder in blocks, drain moves finished packets into Ogg pages, and append
 * copies each page to the output. The three header packets must go out first, and the encoder must
 * be told that the stream has ended before the last drain.
 */
#include "assets/synth/OggFile.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace synth {

namespace {

constexpr int kSerialNumber = 0x43524154;  // fixed, so that a rendering is byte for byte repeatable
constexpr long kBlock = 4096;               // samples handed to the encoder at a time

// libogg owns the page memory and may reuse it on later calls, so both parts are copied at once.
void append(std::vector<char>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Moves the packets the encoder has ready into pages; flush forces out a page that is not full.
void drain(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream, std::vector<char>& out) {
    ogg_packet packet;
    ogg_page page;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        // With a null packet the block is only analysed; the bitrate manager then takes it and
        // hands out the finished packets.
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page)) append(out, page);
        }
    }
}

}  // namespace

std::vector<char> encodeOgg(const std::vector<double>& samples, int sampleRate, float quality) {
    std::vector<char> out;
    vorbis_info info;
    vorbis_info_init(&info);
    // A rate or quality the encoder cannot serve gives an empty result, which writeOgg reports as
    // an error.
    if (vorbis_encode_init_vbr(&info, 1, sampleRate, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "crateline_make_sounds");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kSerialNumber);

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) append(out, page);  // the audio starts on a page of its own

    for (size_t done = 0; done < samples.size();) {
        // The last block may be short: 10000 samples go in as 4096, 4096 and 1808.
        long count = static_cast<long>(std::min<size_t>(kBlock, samples.size() - done));
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        for (long i = 0; i < count; ++i)
            buffer[0][i] = static_cast<float>(std::clamp(samples[done + static_cast<size_t>(i)], -1.0, 1.0));
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        drain(dsp, block, stream, out);
        done += static_cast<size_t>(count);
    }
    // A count of zero lets the encoder release the audio it still holds back; the drain after it
    // collects those packets.
    vorbis_analysis_wrote(&dsp, 0);  // end of stream
    drain(dsp, block, stream, out);
    while (ogg_stream_flush(&stream, &page)) append(out, page);

    // The block and the encoder state refer to info, so info is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

WavResult writeOgg(const std::string& path, const std::vector<double>& samples, int sampleRate) {
    std::vector<char> bytes = encodeOgg(samples, sampleRate);
    if (bytes.empty()) return {false, "the Vorbis encoder refused the settings for " + path};
    return writeSoundFile(path, bytes);
}

}  // namespace synth
