#pragma once

class QThreadPool;

// The threads our own long work runs on: reading answers, building indexes, freeing lists, laying
// out receipts. Qt's raster painting splits large fills over Qt's global pool and waits for them, so
// a read of a long list there would hold up the next paint of the window until it ended.
[[nodiscard]] QThreadPool& workPool();
