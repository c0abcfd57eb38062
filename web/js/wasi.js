// The system interface (WASI preview 1) the module's C library calls, as far as the game needs it:
// standard output and error to the console, clocks, random bytes, an empty environment, and a
// read-only file table of the fetched files (designer data and fonts) under one directory "/".
// Writing files, making directories and listing them fail with an error code, as on a read-only
// disk. Calls the C library makes that are not here answer "not supported".

const ERRNO = { SUCCESS: 0, BADF: 8, INVAL: 28, ISDIR: 31, NOENT: 44, NOSYS: 52, NOTDIR: 54, ROFS: 69, SPIPE: 70 };
const FILETYPE = { CHARACTER_DEVICE: 2, DIRECTORY: 3, REGULAR_FILE: 4 };
const OFLAGS = { CREAT: 1, DIRECTORY: 2, EXCL: 4, TRUNC: 8 };
const RIGHTS_FD_WRITE = 1n << 6n;
const ALL_RIGHTS = (1n << 30n) - 1n;
const ROOT_FD = 3;

export class ProcessExit extends Error {
    constructor(code) {
        super(`the module exited with code ${code}`);
        this.code = code;
    }
}

// `files`: Map from paths without a leading '/' ("assets/board.json") to Uint8Array contents.
// `memory`: () => the module's current ArrayBuffer (it changes when memory grows).
// `onLine(stream, text)`: each complete line written to standard output (1) or error (2).
export function createWasi({ files, memory, onLine }) {
    const decoder = new TextDecoder();
    const encoder = new TextEncoder();
    const directories = new Set(['']);
    for (const path of files.keys()) {
        const parts = path.split('/');
        for (let i = 1; i < parts.length; ++i) directories.add(parts.slice(0, i).join('/'));
    }
    const open = new Map(); // fd -> { path, data, offset } or { path, directory: true }
    let nextFd = ROOT_FD + 1;
    const pending = { 1: '', 2: '' };

    const view = () => new DataView(memory());
    const bytes = () => new Uint8Array(memory());
    const readString = (ptr, len) => decoder.decode(bytes().subarray(ptr, ptr + len));

    // Paths come relative to the root directory; "." and ".." are resolved, nothing escapes "/".
    function resolve(base, relative) {
        const parts = base ? base.split('/') : [];
        for (const part of relative.split('/')) {
            if (part === '' || part === '.') continue;
            if (part === '..') parts.pop();
            else parts.push(part);
        }
        return parts.join('/');
    }

    function stat(buf, type, size) {
        const v = view();
        for (let i = 0; i < 64; i += 8) v.setBigUint64(buf + i, 0n, true);
        v.setUint8(buf + 16, type);
        v.setBigUint64(buf + 24, 1n, true); // links
        v.setBigUint64(buf + 32, BigInt(size), true);
    }

    function flush(fd, text) {
        const lines = (pending[fd] + text).split('\n');
        pending[fd] = lines.pop();
        for (const line of lines) onLine(fd, line);
    }

    const api = {
        args_get: () => ERRNO.SUCCESS,
        args_sizes_get(argc, size) {
            view().setUint32(argc, 0, true);
            view().setUint32(size, 0, true);
            return ERRNO.SUCCESS;
        },
        environ_get: () => ERRNO.SUCCESS,
        environ_sizes_get(count, size) {
            view().setUint32(count, 0, true);
            view().setUint32(size, 0, true);
            return ERRNO.SUCCESS;
        },
        clock_res_get(id, out) {
            view().setBigUint64(out, 1000n, true);
            return ERRNO.SUCCESS;
        },
        clock_time_get(id, precision, out) {
            const ms = id === 0 ? Date.now() : performance.now();
            view().setBigUint64(out, BigInt(Math.round(ms * 1e6)), true);
            return ERRNO.SUCCESS;
        },
        random_get(buf, len) {
            const target = bytes().subarray(buf, buf + len);
            for (let i = 0; i < len; i += 65536) crypto.getRandomValues(target.subarray(i, Math.min(len, i + 65536)));
            return ERRNO.SUCCESS;
        },
        proc_exit(code) {
            throw new ProcessExit(code);
        },
        sched_yield: () => ERRNO.SUCCESS,

        fd_write(fd, iovs, count, written) {
            if (fd !== 1 && fd !== 2) return ERRNO.BADF; // files are read-only
            const v = view();
            let total = 0, text = '';
            for (let i = 0; i < count; ++i) {
                const ptr = v.getUint32(iovs + i * 8, true);
                const len = v.getUint32(iovs + i * 8 + 4, true);
                text += readString(ptr, len);
                total += len;
            }
            flush(fd, text);
            v.setUint32(written, total, true);
            return ERRNO.SUCCESS;
        },
        fd_read(fd, iovs, count, read) {
            const file = open.get(fd);
            if (!file) return ERRNO.BADF;
            if (file.directory) return ERRNO.ISDIR;
            const v = view();
            const memoryBytes = bytes();
            let total = 0;
            for (let i = 0; i < count; ++i) {
                const ptr = v.getUint32(iovs + i * 8, true);
                const len = v.getUint32(iovs + i * 8 + 4, true);
                const chunk = file.data.subarray(file.offset, Math.min(file.data.length, file.offset + len));
                memoryBytes.set(chunk, ptr);
                file.offset += chunk.length;
                total += chunk.length;
                if (chunk.length < len) break;
            }
            v.setUint32(read, total, true);
            return ERRNO.SUCCESS;
        },
        fd_seek(fd, offset, whence, out) {
            const file = open.get(fd);
            if (!file) return fd <= 2 ? ERRNO.SPIPE : ERRNO.BADF;
            if (file.directory) return ERRNO.ISDIR;
            const base = whence === 0 ? 0 : whence === 1 ? file.offset : file.data.length;
            const target = base + Number(offset);
            if (target < 0) return ERRNO.INVAL;
            file.offset = target;
            view().setBigUint64(out, BigInt(target), true);
            return ERRNO.SUCCESS;
        },
        fd_tell(fd, out) {
            const file = open.get(fd);
            if (!file || file.directory) return ERRNO.BADF;
            view().setBigUint64(out, BigInt(file.offset), true);
            return ERRNO.SUCCESS;
        },
        fd_close(fd) {
            return open.delete(fd) ? ERRNO.SUCCESS : ERRNO.BADF;
        },
        fd_fdstat_get(fd, out) {
            const v = view();
            let type;
            let rights = ALL_RIGHTS;
            if (fd <= 2) {
                // A terminal: the C library then buffers output by lines.
                type = FILETYPE.CHARACTER_DEVICE;
                rights = RIGHTS_FD_WRITE;
            } else if (fd === ROOT_FD || open.get(fd)?.directory) {
                type = FILETYPE.DIRECTORY;
            } else if (open.has(fd)) {
                type = FILETYPE.REGULAR_FILE;
            } else {
                return ERRNO.BADF;
            }
            v.setUint8(out, type);
            v.setUint16(out + 2, 0, true);
            v.setBigUint64(out + 8, rights, true);
            v.setBigUint64(out + 16, rights, true);
            return ERRNO.SUCCESS;
        },
        fd_fdstat_set_flags: (fd) => (fd <= 2 || open.has(fd) ? ERRNO.SUCCESS : ERRNO.BADF),
        fd_filestat_get(fd, out) {
            if (fd <= 2) return stat(out, FILETYPE.CHARACTER_DEVICE, 0), ERRNO.SUCCESS;
            if (fd === ROOT_FD) return stat(out, FILETYPE.DIRECTORY, 0), ERRNO.SUCCESS;
            const file = open.get(fd);
            if (!file) return ERRNO.BADF;
            stat(out, file.directory ? FILETYPE.DIRECTORY : FILETYPE.REGULAR_FILE, file.directory ? 0 : file.data.length);
            return ERRNO.SUCCESS;
        },
        fd_prestat_get(fd, out) {
            if (fd !== ROOT_FD) return ERRNO.BADF;
            view().setUint8(out, 0); // a directory
            view().setUint32(out + 4, 1, true); // "/"
            return ERRNO.SUCCESS;
        },
        fd_prestat_dir_name(fd, path, len) {
            if (fd !== ROOT_FD) return ERRNO.BADF;
            if (len < 1) return ERRNO.INVAL;
            bytes().set(encoder.encode('/'), path);
            return ERRNO.SUCCESS;
        },
        path_open(dirFd, lookupFlags, pathPtr, pathLen, oflags, rightsBase, rightsInheriting, fdflags, out) {
            const dir = dirFd === ROOT_FD ? '' : open.get(dirFd)?.directory ? open.get(dirFd).path : null;
            if (dir === null) return ERRNO.BADF;
            const path = resolve(dir, readString(pathPtr, pathLen));
            const writing = (rightsBase & RIGHTS_FD_WRITE) !== 0n;
            if (oflags & (OFLAGS.CREAT | OFLAGS.TRUNC) || writing) return ERRNO.ROFS;
            let entry;
            if (directories.has(path)) entry = { path, directory: true };
            else if (oflags & OFLAGS.DIRECTORY) return files.has(path) ? ERRNO.NOTDIR : ERRNO.NOENT;
            else if (files.has(path)) entry = { path, data: files.get(path), offset: 0 };
            else return ERRNO.NOENT;
            const fd = nextFd++;
            open.set(fd, entry);
            view().setUint32(out, fd, true);
            return ERRNO.SUCCESS;
        },
        path_filestat_get(dirFd, lookupFlags, pathPtr, pathLen, out) {
            const dir = dirFd === ROOT_FD ? '' : open.get(dirFd)?.directory ? open.get(dirFd).path : null;
            if (dir === null) return ERRNO.BADF;
            const path = resolve(dir, readString(pathPtr, pathLen));
            if (directories.has(path)) return stat(out, FILETYPE.DIRECTORY, 0), ERRNO.SUCCESS;
            if (!files.has(path)) return ERRNO.NOENT;
            stat(out, FILETYPE.REGULAR_FILE, files.get(path).length);
            return ERRNO.SUCCESS;
        },
        path_create_directory: () => ERRNO.ROFS,
        path_unlink_file: () => ERRNO.ROFS,
        path_remove_directory: () => ERRNO.ROFS,
        path_rename: () => ERRNO.ROFS,
    };

    // The import object for the module: every function it asks for, unknown ones as "not supported".
    function imports(module) {
        const result = {};
        for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
            if (from !== 'wasi_snapshot_preview1' || kind !== 'function') continue;
            result[name] = api[name] ?? (() => ERRNO.NOSYS);
        }
        return result;
    }

    return { imports, flush: () => [1, 2].forEach((fd) => pending[fd] && (onLine(fd, pending[fd]), (pending[fd] = ''))) };
}
