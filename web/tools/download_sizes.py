#!/usr/bin/env python3
"""Writes spinshot.sizes.json beside the page: the bytes of spinshot.wasm and spinshot.data,
which the page's loading bar counts against (a compressed transfer tells only its own size).

    download_sizes.py BUILD_FOLDER"""
import json
import os
import sys

folder = sys.argv[1]
sizes = {name: os.path.getsize(os.path.join(folder, "spinshot." + name)) for name in ("wasm", "data")}
with open(os.path.join(folder, "spinshot.sizes.json"), "w", encoding="utf-8") as f:
    json.dump(sizes, f)
