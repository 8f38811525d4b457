// The Blockly editor of Dravik Studio: the arm's blocks, their Python against the pelkorn
// package, and the exchange with the program over the web channel object "content".
'use strict';

(function () {
  const LABELS = {
    en: {
      catMotion: 'Motion', catEffector: 'End effector', catAccessory: 'Accessories',
      catLogic: 'Logic', catLoops: 'Loops', catMath: 'Math', catText: 'Text',
      catVariables: 'Variables', catFunctions: 'Functions',
      home: 'home all axes', moveTo: 'move to', turnTo: 'turn joints to', speed: 'speed',
      setSpeed: 'set speed %1', pause: 'pause %1 seconds',
      gripper: 'gripper %1', suctionCup: 'suction cup %1', on: 'on', off: 'off',
      slider: 'slider move to %1 speed %2',
      conveyor: 'conveyor move %1 distance %2 speed %3', relative: 'relative', absolute: 'absolute',
      homeTip: 'Homes every axis of the arm.',
      moveTip: 'Moves the tool to a position (mm) and orientation (degrees).',
      turnTip: 'Turns the six joints to these angles (degrees).',
      speedTip: 'Speed of the moves that name none.',
      pauseTip: 'Waits this many seconds.',
      effectorTip: 'Switches the end effector on or off.',
      sliderTip: 'Moves the slider rail to a position.',
      conveyorTip: 'Moves the conveyor by a distance or to a position.',
      badFile: 'This is not a Blockly program; the workspace was kept. '
    },
    zh: {
      catMotion: '运动', catEffector: '末端执行器', catAccessory: '附件',
      catLogic: '逻辑', catLoops: '循环', catMath: '数学', catText: '文本',
      catVariables: '变量', catFunctions: '函数',
      home: '所有轴回零', moveTo: '移动到', turnTo: '关节转到', speed: '速度',
      setSpeed: '设置速度 %1', pause: '暂停 %1 秒',
      gripper: '夹具 %1', suctionCup: '吸盘 %1', on: '开', off: '关',
      slider: '滑轨移动到 %1 速度 %2',
      conveyor: '传送带移动 %1 距离 %2 速度 %3', relative: '相对位置', absolute: '绝对位置',
      homeTip: '机械臂所有轴回零。',
      moveTip: '把末端移动到该位置（毫米）和姿态（度）。',
      turnTip: '把六个关节转到这些角度（度）。',
      speedTip: '未指定速度的移动所用的速度。',
      pauseTip: '等待这么多秒。',
      effectorTip: '打开或关闭末端执行器。',
      sliderTip: '把滑轨移动到该位置。',
      conveyorTip: '把传送带移动一段距离或移动到该位置。',
      badFile: '这不是 Blockly 程序，工作区保持不变。'
    }
  };

  const MOTION = 210, EFFECTOR = 20, ACCESSORY = 160;
  let L = LABELS.en;
  let workspace = null;
  let content = null;
  let lastStepBlock = undefined;
  // The workspace changed since it was opened, saved or cleared.
  let changed = false;

  function numberInputs(names) {
    return names.map(function (name) { return { type: 'input_value', name: name, check: 'Number' }; });
  }

  function defineBlocks() {
    const statement = { previousStatement: null, nextStatement: null };
    const blocks = [
      { type: 'Home', message0: L.home, colour: MOTION, tooltip: L.homeTip },
      {
        type: 'MoveTo', colour: MOTION, tooltip: L.moveTip, inputsInline: true,
        message0: L.moveTo + ' X %1 Y %2 Z %3 RX %4 RY %5 RZ %6 ' + L.speed + ' %7',
        args0: numberInputs(['x', 'y', 'z', 'rx', 'ry', 'rz', 'f'])
      },
      {
        type: 'TurnTo', colour: MOTION, tooltip: L.turnTip, inputsInline: true,
        message0: L.turnTo + ' J1 %1 J2 %2 J3 %3 J4 %4 J5 %5 J6 %6 ' + L.speed + ' %7',
        args0: numberInputs(['x', 'y', 'z', 'rx', 'ry', 'rz', 'f'])
      },
      { type: 'SetSpeed', colour: MOTION, tooltip: L.speedTip, message0: L.setSpeed, args0: numberInputs(['f']) },
      { type: 'Pause', colour: MOTION, tooltip: L.pauseTip, message0: L.pause, args0: numberInputs(['t']) },
      {
        type: 'Gripper', colour: EFFECTOR, tooltip: L.effectorTip, message0: L.gripper,
        args0: [{ type: 'field_dropdown', name: 'Gripper', options: [[L.on, 'On'], [L.off, 'Off']] }]
      },
      {
        type: 'SuctionCup', colour: EFFECTOR, tooltip: L.effectorTip, message0: L.suctionCup,
        args0: [{ type: 'field_dropdown', name: 'SuctionCup', options: [[L.on, 'On'], [L.off, 'Off']] }]
      },
      {
        type: 'SliderMoveTo', colour: ACCESSORY, tooltip: L.sliderTip, inputsInline: true,
        message0: L.slider, args0: numberInputs(['d', 'f'])
      },
      {
        type: 'ConveyorMoveTo', colour: ACCESSORY, tooltip: L.conveyorTip, inputsInline: true,
        message0: L.conveyor,
        args0: [{ type: 'field_dropdown', name: 'location', options: [[L.relative, 'relative'], [L.absolute, 'absolute']] }]
          .concat(numberInputs(['d', 'f']))
      }
    ];
    Blockly.common.defineBlocksWithJsonArray(blocks.map(function (b) { return Object.assign({}, statement, b); }));
  }

  function defineGenerators() {
    const G = python.pythonGenerator;
    const NONE = python.Order.NONE;
    function useApi(g) {
      g.definitions_['import_pelkorn'] = 'from pelkorn import *';
      g.definitions_['import_sleep'] = 'from time import sleep';
      g.definitions_['pelkorn_api'] = 'api=Pelkorn()';
    }
    function value(b, g, name, fallback) {
      return g.valueToCode(b, name, NONE) || fallback;
    }
    function values(b, g, names) {
      return names.map(function (n) { return value(b, g, n, '0'); }).join(', ');
    }
    function speed(b, g) {
      return value(b, g, 'f', 'None');
    }
    function on(b, field) {
      return b.getFieldValue(field) === 'On' ? 'True' : 'False';
    }
    const forBlock = {
      Home: function (b, g) { useApi(g); return 'api.home_simultaneous()\n'; },
      MoveTo: function (b, g) {
        useApi(g);
        return 'api.move_to(' + values(b, g, ['x', 'y', 'z', 'rx', 'ry', 'rz']) + ', speed=' + speed(b, g) + ')\n';
      },
      TurnTo: function (b, g) {
        useApi(g);
        return 'api.turn_to(' + values(b, g, ['x', 'y', 'z', 'rx', 'ry', 'rz']) + ', speed=' + speed(b, g) + ')\n';
      },
      SetSpeed: function (b, g) { useApi(g); return 'api.set_speed(' + value(b, g, 'f', '2000') + ')\n'; },
      Pause: function (b, g) { useApi(g); return 'api.pause(' + value(b, g, 't', '0') + ')\n'; },
      Gripper: function (b, g) { useApi(g); return 'api.gripper(' + on(b, 'Gripper') + ')\n'; },
      SuctionCup: function (b, g) { useApi(g); return 'api.suction_cup(' + on(b, 'SuctionCup') + ')\n'; },
      SliderMoveTo: function (b, g) {
        useApi(g);
        return 'api.slider_move_to(' + value(b, g, 'd', '0') + ', speed=' + speed(b, g) + ')\n';
      },
      ConveyorMoveTo: function (b, g) {
        useApi(g);
        const relative = b.getFieldValue('location') === 'absolute' ? 'False' : 'True';
        return 'api.conveyor_move_to(' + value(b, g, 'd', '0') + ', speed=' + speed(b, g) +
          ', relative=' + relative + ')\n';
      }
    };
    Object.keys(forBlock).forEach(function (type) { G.forBlock[type] = forBlock[type]; });
  }

  function shadow(n) {
    return { shadow: { type: 'math_number', fields: { NUM: n } } };
  }

  function toolbox() {
    function category(name, colour, contents) {
      return { kind: 'category', name: name, colour: colour, contents: contents };
    }
    function block(type, inputs) {
      return inputs ? { kind: 'block', type: type, inputs: inputs } : { kind: 'block', type: type };
    }
    const pose = { x: shadow(200), y: shadow(0), z: shadow(150), rx: shadow(0), ry: shadow(0), rz: shadow(0), f: shadow(2000) };
    const joints = { x: shadow(0), y: shadow(90), z: shadow(0), rx: shadow(0), ry: shadow(90), rz: shadow(0), f: shadow(2000) };
    return {
      kind: 'categoryToolbox',
      contents: [
        category(L.catMotion, MOTION, [
          block('Home'), block('MoveTo', pose), block('TurnTo', joints),
          block('SetSpeed', { f: shadow(2000) }), block('Pause', { t: shadow(1) })
        ]),
        category(L.catEffector, EFFECTOR, [block('Gripper'), block('SuctionCup')]),
        category(L.catAccessory, ACCESSORY, [
          block('SliderMoveTo', { d: shadow(0), f: shadow(2000) }),
          block('ConveyorMoveTo', { d: shadow(0), f: shadow(2000) })
        ]),
        { kind: 'sep' },
        category(L.catLogic, '%{BKY_LOGIC_HUE}', [
          block('controls_if'), block('logic_compare'), block('logic_operation'),
          block('logic_negate'), block('logic_boolean')
        ]),
        category(L.catLoops, '%{BKY_LOOPS_HUE}', [
          block('controls_repeat_ext', { TIMES: shadow(10) }), block('controls_whileUntil'),
          block('controls_for', { FROM: shadow(1), TO: shadow(10), BY: shadow(1) }),
          block('controls_forEach'), block('controls_flow_statements')
        ]),
        category(L.catMath, '%{BKY_MATH_HUE}', [
          block('math_number'), block('math_arithmetic'), block('math_single'), block('math_round'),
          block('math_modulo'), block('math_random_int', { FROM: shadow(1), TO: shadow(100) })
        ]),
        category(L.catText, '%{BKY_TEXTS_HUE}', [
          block('text'), block('text_join'), block('text_length'), block('text_print')
        ]),
        { kind: 'category', name: L.catVariables, colour: '%{BKY_VARIABLES_HUE}', custom: 'VARIABLE' },
        { kind: 'category', name: L.catFunctions, colour: '%{BKY_PROCEDURES_HUE}', custom: 'PROCEDURE' }
      ]
    };
  }

  // As the generator's workspaceToCode, but a stack's blocks one after the other instead of
  // each nesting the next one's code: a long chain would exhaust the JavaScript stack.
  function programCode() {
    const G = python.pythonGenerator;
    G.init(workspace);
    const code = [];
    workspace.getTopBlocks(true).forEach(function (top) {
      let stack = '';
      for (let block = top; block; block = block.getNextBlock()) {
        let line = G.blockToCode(block, true);
        if (Array.isArray(line)) line = line[0];
        if (line && block.outputConnection) line = G.scrubNakedValue(line);
        stack += line || '';
      }
      if (stack) code.push(stack);
    });
    let text = G.finish(code.join('\n'));
    text = text.replace(/^\s+\n/, '');
    text = text.replace(/\n\s+$/, '\n');
    return text.replace(/[ \t]+\n/g, '\n');
  }

  // The code of one block alone (with its inner statements, without the blocks after it).
  function stepLine(block) {
    if (!block || block.isDisposed()) return '';
    const G = python.pythonGenerator;
    G.init(workspace);
    let code = G.blockToCode(block, true);
    if (Array.isArray(code)) code = code[0];
    G.finish('');
    return (code || '').replace(/\s+$/, '');
  }

  function workspaceXml() {
    return Blockly.Xml.domToText(Blockly.Xml.workspaceToDom(workspace));
  }

  // The blocks the user placed; the shadow blocks of their inputs do not count.
  function placedBlocks() {
    return workspace.getAllBlocks(false).filter(function (b) { return !b.isShadow(); }).length;
  }

  // Loads and clears run in an event group of their own: their events, which fire on a
  // later frame, do not count as changes.
  const QUIET = 'dravik-quiet';
  function quietly(action) {
    Blockly.Events.setGroup(QUIET);
    try {
      action();
    } finally {
      Blockly.Events.setGroup(false);
    }
  }

  function report(text) {
    if (content) content.receiveJsError(text);
  }

  // As workspace.clear(), but a long chain is taken apart from its end first: disposing its
  // first block would walk the whole chain recursively and exhaust the JavaScript stack.
  function clearWorkspace() {
    const blocks = workspace.getAllBlocks(true);
    Blockly.Events.disable();
    try {
      for (let i = blocks.length - 1; i >= 0; --i) {
        const block = blocks[i];
        if (!block.isDisposed() && !block.isShadow()) block.dispose(false);
      }
    } finally {
      Blockly.Events.enable();
    }
    workspace.clear();
  }

  // Counts the loads: a newer one ends an older one that is still building.
  let loadRun = 0;

  // Stacks cut from one chain go one below the other, in the order given: the program runs
  // them from top to bottom.
  const STACK_GAP = 40;
  function placeBelow(block, above) {
    const origin = above.getRelativeToSurfaceXY();
    const y = origin.y + above.getHeightWidth().height + STACK_GAP;
    const xy = block.getRelativeToSurfaceXY();
    if (xy.x !== origin.x || xy.y !== y) block.moveBy(origin.x - xy.x, y - xy.y);
  }
  const buildUndrawn = Blockly.Xml.domToBlockInternal || Blockly.Xml.domToBlock;

  // Runs action without Blockly moving apart blocks that line up by chance. Its check walks
  // the connections of a whole chain, each against every connection below it: a chain's
  // later pieces, drawn where they wait to be joined, and the joined chain skip it.
  function withoutBumps(action) {
    const proto = Blockly.BlockSvg.prototype;
    const bump = proto.bumpNeighbours;
    proto.bumpNeighbours = function () {};
    try {
      return action();
    } finally {
      proto.bumpNeighbours = bump;
    }
  }

  // A workspace handed over in pieces by the program: pieces[0] holds the first top block
  // and the rest of the file but the other top blocks, every later piece one block: a top
  // block of its own when after[i] is empty (request.stacks lays them out one below the
  // other), else one whose chain goes on after the block with the id after[i]. Built a few pieces per turn with events, resizes and rendering held back, so
  // the page stays live; the program hears the progress and the end (blocks on the
  // workspace, or the reason it was not loaded: then the old blocks are back).
  function loadPieces(request) {
    const run = ++loadRun;
    const missing = request.types.filter(function (t) { return !Blockly.Blocks[t]; });
    if (missing.length) {
      finishLoad(-1, L.badFile + missing.join(', '));
      return;
    }
    let previous = null;
    try {
      previous = Blockly.serialization.workspaces.save(workspace);
    } catch (e) {
      previous = null;
    }
    const total = request.xml.length;
    let next = 0;
    // The last top block built: an import's next stack goes below it.
    let lastTop = null;
    // Every piece repeats the same labels and numbers: their widths are measured once.
    Blockly.utils.dom.startTextWidthCache();
    let caching = true;
    // Out of the page's layout while it is built: the browser would lay out and paint all
    // the blocks so far after every turn.
    workspace.getCanvas().style.display = 'none';
    function endBuild() {
      if (caching) Blockly.utils.dom.stopTextWidthCache();
      caching = false;
      // A newer load keeps the blocks hidden till it ends.
      if (run === loadRun) workspace.getCanvas().style.display = '';
    }
    // Pieces stand alone while they are built (each renders by itself); they are joined in one
    // go at the end, so the long chain is rendered once.
    const pending = [];
    // A chain's later pieces are drawn where they wait, all in one place; Blockly would put
    // their connections into its index, sorted by position, a moment after each is built,
    // and moving them there at the join costs a search and an insertion each, over all of
    // them. Their indexing is held back till the join has put them in place.
    const deferredTracking = [];
    function untracked(element) {
      const setTimeoutBefore = window.setTimeout;
      window.setTimeout = function (fn, ms) {
        if (ms === 1) {
          deferredTracking.push(fn);
          return 0;
        }
        return setTimeoutBefore.apply(window, arguments);
      };
      try {
        return Blockly.Xml.domToBlock(element, workspace);
      } finally {
        window.setTimeout = setTimeoutBefore;
      }
    }
    function join() {
      Blockly.Events.disable();
      try {
        for (let i = 0; i < pending.length; ++i) {
          const parent = workspace.getBlockById(pending[i][0]);
          if (!parent || !parent.nextConnection) throw new Error('no block ' + pending[i][0]);
          parent.nextConnection.connect(pending[i][1].previousConnection);
        }
      } finally {
        Blockly.Events.enable();
      }
      withoutBumps(function () { Blockly.renderManagement.triggerQueuedRenders(); });
      // Their connections join the workspace's index now, in place.
      const tracking = deferredTracking.splice(0);
      tracking.forEach(function (track) { track(); });
    }
    workspace.setResizesEnabled(false);
    try {
      clearWorkspace();
    } catch (e) {
      workspace.setResizesEnabled(true);
      endBuild();
      finishLoad(-1, L.badFile + String((e && e.message) || e));
      return;
    }
    function fail(message) {
      endBuild();
      Blockly.Events.disable();
      try {
        clearWorkspace();
        if (previous) Blockly.serialization.workspaces.load(previous, workspace);
      } catch (e) {
        workspace.clear();
      } finally {
        Blockly.Events.enable();
      }
      workspace.setResizesEnabled(true);
      finishLoad(-1, L.badFile + message);
    }
    function step() {
      if (run !== loadRun) {
        endBuild();
        return;
      }
      const started = performance.now();
      let error = null;
      Blockly.Events.disable();
      try {
        while (next < total && performance.now() - started < 40) {
          const dom = Blockly.utils.xml.textToDom(request.xml[next]);
          const after = request.after[next];
          if (!after && next === 0) {
            const ids = Blockly.Xml.domToWorkspace(dom, workspace);
            if (ids.length) lastTop = workspace.getBlockById(ids[ids.length - 1]);
            // domToWorkspace turns resizes back on: every later piece would measure them all.
            workspace.setResizesEnabled(false);
          } else if (!after) {
            // A top block of its own. Built without drawing, put in place, then drawn:
            // Blockly's check for blocks to bump away scans every connection below the one
            // it checks, so a stack of an import is drawn at the bottom of the column, not
            // over the first one.
            const element = dom.firstElementChild;
            if (!element) throw new Error('no block in piece ' + next);
            const block = buildUndrawn(element, workspace);
            if (request.stacks && lastTop) {
              placeBelow(block, lastTop);
            } else {
              const x = parseInt(element.getAttribute('x'), 10);
              const y = parseInt(element.getAttribute('y'), 10);
              if (!isNaN(x) && !isNaN(y)) block.moveBy(workspace.RTL ? workspace.getWidth() - x : x, y);
            }
            Blockly.renderManagement.triggerQueuedRenders();
            lastTop = block;
          } else {
            const element = dom.firstElementChild;
            if (!element) throw new Error('no block after ' + after);
            const block = withoutBumps(function () { return untracked(element); });
            if (!block.previousConnection) throw new Error('block ' + block.id + ' cannot follow ' + after);
            pending.push([after, block]);
          }
          ++next;
        }
      } catch (e) {
        error = String((e && e.message) || e);
      } finally {
        Blockly.Events.enable();
      }
      if (error !== null) {
        fail(error);
        return;
      }
      if (next < total) {
        if (content) content.receiveLoadProgress(next, total);
        setTimeout(step, 0);
        return;
      }
      try {
        join();
      } catch (e) {
        fail(String((e && e.message) || e));
        return;
      }
      workspace.setResizesEnabled(true);
      endBuild();
      const count = workspace.getAllBlocks(false).length;
      if (count !== request.blocks) {
        fail(count + ' / ' + request.blocks);
        return;
      }
      changed = false;
      finishLoad(count, '');
    }
    step();
  }

  function finishLoad(count, error) {
    if (content) content.receiveLoadFinished(count, error);
  }

  function selectedBlock() {
    const selected = Blockly.getSelected ? Blockly.getSelected() : null;
    return selected && selected.workspace === workspace && typeof selected.isShadow === 'function' &&
      !selected.isDisposed() ? selected : null;
  }

  function sendStep(force) {
    if (!content) return;
    const block = selectedBlock();
    if (!force && block === lastStepBlock) return;
    lastStepBlock = block;
    content.receJsLineCode(stepLine(block));
  }

  function onChange(event) {
    if (!event.isUiEvent && event.group !== QUIET) changed = true;
    if (event.isUiEvent) {
      sendStep(false);
    } else if (lastStepBlock) {
      sendStep(true);
    }
  }

  function connectChannel() {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      content = channel.objects.content;
      content.getBlocklyCount.connect(function () { content.recvNewCheck(placedBlocks(), changed); });
      content.clearContent.connect(function () {
        quietly(clearWorkspace);
        changed = false;
      });
      content.contentSaved.connect(function () { changed = false; });
      content.getPythonCode.connect(function () { content.recvForRunCode(programCode()); });
      content.saveBlockly.connect(function () { content.recvSaveBlockly(workspaceXml()); });
      content.loadPieces.connect(function (json) { loadPieces(JSON.parse(json)); });
      workspace.addChangeListener(onChange);
      window.dravikChannelUp = true;
    });
  }

  window.dravikStart = function (lang) {
    L = LABELS[lang] || LABELS.en;
    defineBlocks();
    defineGenerators();
    workspace = Blockly.inject('blocklyDiv', {
      toolbox: toolbox(),
      media: 'media/',
      sounds: false,
      trashcan: true,
      zoom: { controls: true, wheel: true, startScale: 0.9 },
      grid: { spacing: 20, length: 3, colour: '#ccc', snap: true },
      move: { scrollbars: true, drag: true, wheel: false }
    });
    window.dravikWorkspace = workspace;
    if (typeof QWebChannel === 'function' && window.qt && qt.webChannelTransport) connectChannel();
  };

  // Empty once the editor is up; otherwise the script files that failed, one a line.
  window.dravikStatus = function () {
    if (workspace && window.dravikMissing.length === 0) return '';
    return window.dravikMissing.length ? window.dravikMissing.join('\n') : 'workspace.js';
  };

  // For the program's own checks: the generated program, the saved text, and clearing as
  // the page clears (Blockly's own clear runs out of stack on a long chain).
  window.dravikProgram = programCode;
  window.dravikClear = function () { quietly(clearWorkspace); };
  window.dravikXml = workspaceXml;
  window.dravikChanged = function () { return changed; };
})();
