// The preference store's view of localStorage (import module "keyrings": storage_*).
//
// The game keeps its own encoding of values (web/src/LocalStoragePrefsStore.h); here entries are
// only read, written and removed as text. A page whose storage is turned off or blocked (some
// private modes, sandboxed frames) reports it as missing, and the game then keeps its progress
// for the session only.

function openStorage() {
    try {
        const storage = window.localStorage;
        storage.length; // throws where access is denied
        return storage;
    } catch (error) {
        console.warn(`Key Rings: no localStorage (${error})`);
        return null;
    }
}

// `memory`: () => the module's current ArrayBuffer.
export function createStorage(memory) {
    const storage = openStorage();
    const encoder = new TextEncoder();
    const decoder = new TextDecoder();
    const text = (ptr, len) => decoder.decode(new Uint8Array(memory(), ptr, len));
    let block = null; // serialised between the call that asks the size and the call that copies

    function serialise() {
        const parts = [];
        let size = 0;
        for (let i = 0; i < storage.length; ++i) {
            const key = storage.key(i);
            const value = storage.getItem(key);
            if (key === null || value === null) continue;
            for (const part of [encoder.encode(key), encoder.encode(value)]) {
                parts.push(part);
                size += 4 + part.length;
            }
        }
        const out = new Uint8Array(size);
        const view = new DataView(out.buffer);
        let at = 0;
        for (const part of parts) {
            view.setUint32(at, part.length, true);
            out.set(part, at + 4);
            at += 4 + part.length;
        }
        return out;
    }

    return {
        storage_read(out, capacity) {
            if (!storage) return -1;
            try {
                if (capacity === 0 || !block) block = serialise();
            } catch (error) {
                console.warn(`Key Rings: localStorage cannot be read (${error})`);
                return -1;
            }
            const size = block.length;
            if (size <= capacity) {
                new Uint8Array(memory()).set(block, out);
                block = null;
            }
            return size;
        },
        storage_set(keyPtr, keyLength, valuePtr, valueLength) {
            if (!storage) return 2;
            try {
                storage.setItem(text(keyPtr, keyLength), text(valuePtr, valueLength));
                return 0;
            } catch (error) {
                console.warn(`Key Rings: localStorage refused a write (${error})`);
                return error && (error.name === 'QuotaExceededError' || error.code === 22) ? 1 : 2;
            }
        },
        storage_remove(keyPtr, keyLength) {
            try {
                storage?.removeItem(text(keyPtr, keyLength));
            } catch (error) {
                console.warn(`Key Rings: localStorage refused a removal (${error})`);
            }
        },
    };
}
