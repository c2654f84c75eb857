// Memory for big pictures. The first touch of fresh memory costs a page fault per 4 KB page, which for
// a 12-megapixel picture takes longer than decoding it. So new memory is asked for in huge pages, and
// the memory of a big picture that is freed is kept for the next picture of that size (a viewer or a
// renderer loads photo after photo of one camera). Frame pictures that a window will soon need can be
// made ahead on a worker thread, so that their first touch never falls between two frames on screen.
#include "platform/ImageCodecs.h"

#include <QMutex>
#include <QThreadPool>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <sys/mman.h>
#include <vector>

namespace vtl::codec {

namespace {

constexpr size_t HugePage = size_t(2) << 20;
#ifdef MADV_POPULATE_WRITE
constexpr int PopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int PopulateWrite = 23;
#endif
// Smaller pictures take ordinary memory: malloc keeps and reuses what they free.
constexpr size_t PooledMinBytes = size_t(4) << 20;
// Freed blocks kept for reuse, and the most memory they may hold together.
constexpr size_t KeptMaxCount = 2;
constexpr size_t KeptMaxBytes = size_t(512) << 20;

struct Block
{
    void *ptr = nullptr;
    size_t size = 0;
};

QMutex keptMutex;
std::vector<Block> &Kept()
{
    static std::vector<Block> kept;
    return kept;
}

size_t KeptBytes()
{
    size_t sum = 0;
    for (const Block &b : Kept())
        sum += b.size;
    return sum;
}

// A new block of size bytes (a multiple of HugePage), aligned to a huge page so that the kernel can
// back it with huge pages.
Block MapBlock(size_t size)
{
    void *raw = ::mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return {};
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + HugePage - 1) & ~(uintptr_t(HugePage) - 1);
    const size_t head = aligned - start;
    if (head > 0)
        ::munmap(raw, head);
    const size_t tail = HugePage - head;
    if (tail > 0)
        ::munmap(reinterpret_cast<void *>(aligned + size), tail);
    auto *ptr = reinterpret_cast<void *>(aligned);
    ::madvise(ptr, size, MADV_HUGEPAGE);
    return {ptr, size};
}

// Blocks made ahead of use, all of one size: the size last asked for.
struct TPrepared
{
    size_t Size = 0;
    size_t Wanted = 0;
    bool Working = false;
    std::vector<Block> Blocks;
};

TPrepared &Prepared()
{
    static TPrepared prepared;
    return prepared;
}

// Prepared blocks are at most this many: a view and its transition engine use a handful of frames.
constexpr size_t PreparedMaxCount = 8;

void MakePreparedBlocks()
{
    for (;;) {
        size_t size = 0;
        {
            QMutexLocker lock(&keptMutex);
            TPrepared &prepared = Prepared();
            if (prepared.Blocks.size() >= prepared.Wanted) {
                prepared.Working = false;
                return;
            }
            size = prepared.Size;
        }
        const Block block = MapBlock(size);
        if (block.ptr)
            ::madvise(block.ptr, block.size, PopulateWrite);
        QMutexLocker lock(&keptMutex);
        TPrepared &prepared = Prepared();
        if (!block.ptr) {
            prepared.Working = false;
            return;
        }
        // Asked for another size meanwhile: this one is of no use.
        if (prepared.Size == size && prepared.Blocks.size() < prepared.Wanted)
            prepared.Blocks.push_back(block);
        else
            ::munmap(block.ptr, block.size);
    }
}

size_t BlockSize(int width, int height)
{
    const size_t bytes = size_t(width) * 4 * size_t(height);
    return (bytes + HugePage - 1) / HugePage * HugePage;
}

// A kept block of exactly this size, or a new one; a new one faulted in at once when asked.
Block TakeBlock(size_t size, bool faultIn)
{
    {
        QMutexLocker lock(&keptMutex);
        // A picture of the prepared size takes the place of one asked for, made yet or not: a block
        // that is still being made then has no taker and is not kept.
        TPrepared &prepared = Prepared();
        if (prepared.Size == size && prepared.Wanted > 0) {
            --prepared.Wanted;
            if (!prepared.Blocks.empty()) {
                const Block b = prepared.Blocks.back();
                prepared.Blocks.pop_back();
                return b;
            }
        }
        auto &kept = Kept();
        const auto it =
            std::find_if(kept.begin(), kept.end(), [size](const Block &b) { return b.size == size; });
        if (it != kept.end()) {
            const Block b = *it;
            kept.erase(it);
            return b;
        }
    }
    const Block block = MapBlock(size);
    // One call rather than one fault a page (kernels before 5.14 do not know this advice and fault the
    // pages in as the decoder writes them).
    if (block.ptr && faultIn)
        ::madvise(block.ptr, block.size, PopulateWrite);
    return block;
}

void GiveBack(Block block)
{
    QMutexLocker lock(&keptMutex);
    auto &kept = Kept();
    kept.push_back(block);
    // The oldest go first.
    while (!kept.empty() && (kept.size() > KeptMaxCount || KeptBytes() > KeptMaxBytes)) {
        ::munmap(kept.front().ptr, kept.front().size);
        kept.erase(kept.begin());
    }
}

void ReleasePicture(void *info)
{
    const std::unique_ptr<Block> block(static_cast<Block *>(info));
    GiveBack(*block);
}

} // namespace

QImage NewFramePicture(int width, int height, bool faultIn)
{
    if (!IOSizeAllowed(width, height))
        return {};
    const qsizetype stride = qsizetype(width) * 4;
    const size_t bytes = size_t(stride) * size_t(height);
    if (bytes < PooledMinBytes)
        return QImage(width, height, QImage::Format_RGB32);
    const Block block = TakeBlock(BlockSize(width, height), faultIn);
    if (!block.ptr)
        return {};
    auto info = std::make_unique<Block>(block);
    QImage image(static_cast<uchar *>(block.ptr), width, height, stride, QImage::Format_RGB32, ReleasePicture,
                 info.get());
    if (image.isNull()) {
        GiveBack(block);
        return {};
    }
    // The picture owns the block now and hands it back when its last copy goes.
    info.release();
    return image;
}

void PrepareFramePictures(int width, int height, int count)
{
    if (!IOSizeAllowed(width, height) || count <= 0 || size_t(width) * 4 * size_t(height) < PooledMinBytes)
        return;
    const size_t size = BlockSize(width, height);
    {
        QMutexLocker lock(&keptMutex);
        TPrepared &prepared = Prepared();
        if (prepared.Size != size) {
            for (const Block &b : prepared.Blocks)
                ::munmap(b.ptr, b.size);
            prepared.Blocks.clear();
            prepared.Size = size;
            prepared.Wanted = 0;
        }
        prepared.Wanted = std::min(prepared.Wanted + size_t(count), PreparedMaxCount);
        if (prepared.Working || prepared.Blocks.size() >= prepared.Wanted)
            return;
        prepared.Working = true;
    }
    // The global pool finishes its work before the application ends.
    QThreadPool::globalInstance()->start(MakePreparedBlocks);
}

int PreparedFramePictures(int width, int height)
{
    QMutexLocker lock(&keptMutex);
    const TPrepared &prepared = Prepared();
    return prepared.Size == BlockSize(width, height) ? int(prepared.Blocks.size()) : 0;
}

} // namespace vtl::codec
