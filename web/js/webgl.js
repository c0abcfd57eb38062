// The renderer's GL functions (import module "webgl") on a WebGL 2 context.
//
// Each import has the C signature of its OpenGL ES 3.0 function (web/src/WebGl.cpp): numbers in,
// pointers as offsets into the module's memory. GL object names are small integers handed out
// here and mapped to the context's objects; 0 is "none", as in GL. Uniform locations are indices
// into a table of the context's location objects, -1 for a uniform the program does not have.

const GL_INFO_LOG_LENGTH = 0x8b84;
const GL_FLOAT = 0x1406;
const GL_UNSIGNED_BYTE = 0x1401;

// `memory`: () => the module's current ArrayBuffer. `allocate(size)`: memory in the module for
// the strings glGetString returns (asked for once per name). Returns the imports, and reset(),
// which forgets every object after the context was lost: names then start afresh.
export function createWebGl(gl, memory, allocate) {
    let objects = [null];
    let freeNames = [];
    let locations = [];
    let locationIndex = new Map(); // program name -> Map(uniform name -> index)
    const strings = new Map();
    const decoder = new TextDecoder();
    const encoder = new TextEncoder();

    const u8 = () => new Uint8Array(memory());
    const f32 = () => new Float32Array(memory());
    const view = () => new DataView(memory());
    const cString = (ptr) => {
        const all = u8();
        let end = ptr;
        while (all[end] !== 0) ++end;
        return decoder.decode(all.subarray(ptr, end));
    };

    function name(object) {
        if (!object) return 0;
        const n = freeNames.length ? freeNames.pop() : objects.length;
        objects[n] = object;
        object.keyringsName = n;
        return n;
    }
    const get = (n) => objects[n] ?? null;
    function release(n) {
        if (n > 0 && objects[n]) {
            objects[n] = null;
            freeNames.push(n);
        }
    }

    const generate = (create) => (count, out) => {
        const v = view();
        for (let i = 0; i < count; ++i) v.setUint32(out + i * 4, name(create()), true);
    };
    const remove = (destroy) => (count, ptr) => {
        const v = view();
        for (let i = 0; i < count; ++i) {
            const n = v.getUint32(ptr + i * 4, true);
            if (!n) continue;
            destroy(get(n));
            release(n);
        }
    };

    function writeLog(text, size, lengthPtr, out) {
        const encoded = encoder.encode(text);
        const n = Math.max(0, Math.min(encoded.length, size - 1));
        if (size > 0) {
            u8().set(encoded.subarray(0, n), out);
            u8()[out + n] = 0;
        }
        if (lengthPtr) view().setInt32(lengthPtr, n, true);
    }

    // Query answers as the integers GL writes: booleans as 0 or 1, objects as their names.
    function writeIntegers(value, out) {
        const v = view();
        const asInt = (x) => (typeof x === 'boolean' ? (x ? 1 : 0) : x && typeof x === 'object' ? x.keyringsName ?? 0 : Number(x) | 0);
        if (value && typeof value === 'object' && 'length' in value)
            for (let i = 0; i < value.length; ++i) v.setInt32(out + i * 4, asInt(value[i]), true);
        else v.setInt32(out, asInt(value), true);
    }

    const pixelView = (type, ptr) =>
        type === GL_FLOAT ? [f32(), ptr >>> 2] : type === GL_UNSIGNED_BYTE ? [u8(), ptr] : [new Uint16Array(memory()), ptr >>> 1];

    function reset() {
        objects = [null];
        freeNames = [];
        locations = [];
        locationIndex = new Map();
    }

    const imports = {
        ActiveTexture: (unit) => gl.activeTexture(unit),
        AttachShader: (program, shader) => gl.attachShader(get(program), get(shader)),
        BindAttribLocation: (program, index, namePtr) => gl.bindAttribLocation(get(program), index, cString(namePtr)),
        BindBuffer: (target, buffer) => gl.bindBuffer(target, get(buffer)),
        BindFramebuffer: (target, framebuffer) => gl.bindFramebuffer(target, get(framebuffer)),
        BindRenderbuffer: (target, renderbuffer) => gl.bindRenderbuffer(target, get(renderbuffer)),
        BindTexture: (target, texture) => gl.bindTexture(target, get(texture)),
        BindVertexArray: (vao) => gl.bindVertexArray(get(vao)),
        BlendFuncSeparate: (srcRgb, dstRgb, srcAlpha, dstAlpha) => gl.blendFuncSeparate(srcRgb, dstRgb, srcAlpha, dstAlpha),
        BlitFramebuffer: (x0, y0, x1, y1, dx0, dy0, dx1, dy1, mask, filter) =>
            gl.blitFramebuffer(x0, y0, x1, y1, dx0, dy0, dx1, dy1, mask, filter),
        BufferData(target, size, data, usage) {
            if (data) gl.bufferData(target, u8(), usage, data, size);
            else gl.bufferData(target, size, usage);
        },
        BufferSubData: (target, offset, size, data) => gl.bufferSubData(target, offset, u8(), data, size),
        CheckFramebufferStatus: (target) => gl.checkFramebufferStatus(target),
        Clear: (mask) => gl.clear(mask),
        ClearColor: (r, g, b, a) => gl.clearColor(r, g, b, a),
        ClearDepthf: (depth) => gl.clearDepth(depth),
        CompileShader: (shader) => gl.compileShader(get(shader)),
        CreateProgram: () => name(gl.createProgram()),
        CreateShader: (type) => name(gl.createShader(type)),
        CullFace: (mode) => gl.cullFace(mode),
        DeleteBuffers: remove((b) => gl.deleteBuffer(b)),
        DeleteFramebuffers: remove((f) => gl.deleteFramebuffer(f)),
        DeleteProgram(program) {
            gl.deleteProgram(get(program));
            locationIndex.delete(program);
            release(program);
        },
        DeleteRenderbuffers: remove((r) => gl.deleteRenderbuffer(r)),
        DeleteShader(shader) {
            gl.deleteShader(get(shader));
            release(shader);
        },
        DeleteTextures: remove((t) => gl.deleteTexture(t)),
        DeleteVertexArrays: remove((v) => gl.deleteVertexArray(v)),
        DepthFunc: (func) => gl.depthFunc(func),
        DepthMask: (flag) => gl.depthMask(!!flag),
        Disable: (cap) => gl.disable(cap),
        DrawArrays: (mode, first, count) => gl.drawArrays(mode, first, count),
        DrawElements: (mode, count, type, offset) => gl.drawElements(mode, count, type, offset >>> 0),
        Enable: (cap) => gl.enable(cap),
        EnableVertexAttribArray: (index) => gl.enableVertexAttribArray(index),
        Finish: () => gl.finish(),
        Flush: () => gl.flush(),
        FramebufferRenderbuffer: (target, attachment, rbTarget, renderbuffer) =>
            gl.framebufferRenderbuffer(target, attachment, rbTarget, get(renderbuffer)),
        FrontFace: (mode) => gl.frontFace(mode),
        GenBuffers: generate(() => gl.createBuffer()),
        GenFramebuffers: generate(() => gl.createFramebuffer()),
        GenRenderbuffers: generate(() => gl.createRenderbuffer()),
        GenTextures: generate(() => gl.createTexture()),
        GenVertexArrays: generate(() => gl.createVertexArray()),
        GetError: () => gl.getError(),
        GetIntegerv: (pname, out) => writeIntegers(gl.getParameter(pname), out),
        GetProgramInfoLog: (program, size, lengthPtr, out) => writeLog(gl.getProgramInfoLog(get(program)) ?? '', size, lengthPtr, out),
        GetProgramiv(program, pname, out) {
            if (pname === GL_INFO_LOG_LENGTH) {
                const log = gl.getProgramInfoLog(get(program)) ?? '';
                return writeIntegers(log ? encoder.encode(log).length + 1 : 0, out);
            }
            writeIntegers(gl.getProgramParameter(get(program), pname), out);
        },
        GetShaderInfoLog: (shader, size, lengthPtr, out) => writeLog(gl.getShaderInfoLog(get(shader)) ?? '', size, lengthPtr, out),
        GetShaderiv(shader, pname, out) {
            if (pname === GL_INFO_LOG_LENGTH) {
                const log = gl.getShaderInfoLog(get(shader)) ?? '';
                return writeIntegers(log ? encoder.encode(log).length + 1 : 0, out);
            }
            writeIntegers(gl.getShaderParameter(get(shader), pname), out);
        },
        GetString(pname) {
            if (!strings.has(pname)) {
                const value = gl.getParameter(pname);
                if (typeof value !== 'string') return 0;
                const encoded = encoder.encode(value);
                const ptr = allocate(encoded.length + 1);
                if (!ptr) return 0;
                u8().set(encoded, ptr);
                u8()[ptr + encoded.length] = 0;
                strings.set(pname, ptr);
            }
            return strings.get(pname);
        },
        GetUniformLocation(program, namePtr) {
            const uniform = cString(namePtr);
            let known = locationIndex.get(program);
            if (!known) locationIndex.set(program, (known = new Map()));
            if (!known.has(uniform)) {
                const location = gl.getUniformLocation(get(program), uniform);
                known.set(uniform, location ? locations.push(location) - 1 : -1);
            }
            return known.get(uniform);
        },
        LinkProgram: (program) => gl.linkProgram(get(program)),
        PixelStorei: (pname, param) => gl.pixelStorei(pname, param),
        PolygonOffset: (factor, units) => gl.polygonOffset(factor, units),
        ReadPixels(x, y, width, height, format, type, out) {
            const [array, offset] = pixelView(type, out);
            gl.readPixels(x, y, width, height, format, type, array, offset);
        },
        RenderbufferStorage: (target, format, width, height) => gl.renderbufferStorage(target, format, width, height),
        RenderbufferStorageMultisample: (target, samples, format, width, height) =>
            gl.renderbufferStorageMultisample(target, samples, format, width, height),
        Scissor: (x, y, width, height) => gl.scissor(x, y, width, height),
        ShaderSource(shader, count, stringsPtr, lengthsPtr) {
            const v = view();
            let source = '';
            for (let i = 0; i < count; ++i) {
                const ptr = v.getUint32(stringsPtr + i * 4, true);
                const length = lengthsPtr ? v.getInt32(lengthsPtr + i * 4, true) : -1;
                source += length < 0 ? cString(ptr) : decoder.decode(u8().subarray(ptr, ptr + length));
            }
            gl.shaderSource(get(shader), source);
        },
        TexImage2D(target, level, internalFormat, width, height, border, format, type, pixels) {
            if (!pixels) return gl.texImage2D(target, level, internalFormat, width, height, border, format, type, null);
            const [array, offset] = pixelView(type, pixels);
            gl.texImage2D(target, level, internalFormat, width, height, border, format, type, array, offset);
        },
        TexParameteri: (target, pname, param) => gl.texParameteri(target, pname, param),
        TexSubImage2D(target, level, x, y, width, height, format, type, pixels) {
            const [array, offset] = pixelView(type, pixels);
            gl.texSubImage2D(target, level, x, y, width, height, format, type, array, offset);
        },
        Uniform1f: (location, x) => gl.uniform1f(locations[location] ?? null, x),
        Uniform1i: (location, x) => gl.uniform1i(locations[location] ?? null, x),
        Uniform2f: (location, x, y) => gl.uniform2f(locations[location] ?? null, x, y),
        Uniform3f: (location, x, y, z) => gl.uniform3f(locations[location] ?? null, x, y, z),
        Uniform4f: (location, x, y, z, w) => gl.uniform4f(locations[location] ?? null, x, y, z, w),
        UniformMatrix3fv: (location, count, transpose, ptr) =>
            gl.uniformMatrix3fv(locations[location] ?? null, !!transpose, f32(), ptr >>> 2, count * 9),
        UniformMatrix4fv: (location, count, transpose, ptr) =>
            gl.uniformMatrix4fv(locations[location] ?? null, !!transpose, f32(), ptr >>> 2, count * 16),
        UseProgram: (program) => gl.useProgram(get(program)),
        VertexAttribPointer: (index, size, type, normalized, stride, offset) =>
            gl.vertexAttribPointer(index, size, type, !!normalized, stride, offset >>> 0),
        Viewport: (x, y, width, height) => gl.viewport(x, y, width, height),
    };
    return { imports, reset };
}
